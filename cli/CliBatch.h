// The batch host of the command-line tool: the files named on the command line,
// fixed settings, one result line per file on standard output.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/JsonLine.h"
#include "platform/File.h"
#include "worker/BatchLoop.h"

namespace cli {

class ProgressDisplay;

class CliBatch : public BatchHost {
  public:
    // `progress` may be null (no terminal, --quiet or --json); `json` writes JSON
    // objects instead of result lines.
    CliBatch(std::vector<std::string> files, BatchOperation operation, BatchSettings settings,
             std::FILE* out, ProgressDisplay* progress, bool json);

    std::size_t ItemCount() override { return files_.size(); }
    std::string ItemPath(std::size_t index) override { return files_[index]; }
    BatchOperation ItemOperation(std::size_t) override { return operation_; }
    BatchSettings Settings() override { return settings_; }
    void ItemStarted(std::size_t index) override;
    void ItemFinished(std::size_t index, const ItemResult& result) override;
    void SetBatchProgress(std::size_t, std::size_t) override {}
    std::optional<platform::FileId> OutputFile() override { return outputFile_; }
    std::optional<platform::WindowHandle> ProgressTarget() override;

    std::size_t FinishedCount() const { return finished_; }
    std::size_t DoneCount() const { return done_; }
    // Files a stop request ended before their commit point.
    std::size_t StoppedCount() const { return stopped_; }
    // The first error writing a result line (an errno value), 0 when none.
    int OutputError() const { return outputError_; }
    // With --json, a "not_started" object for each item a stop kept from starting.
    void ReportNotStarted();

  private:
    void Write(const std::string& line);

    std::vector<std::string> files_;
    BatchOperation operation_;
    BatchSettings settings_;
    std::FILE* out_;
    // Looked up once: the descriptor keeps its file for the whole run.
    std::optional<platform::FileId> outputFile_;
    ProgressDisplay* progress_;
    bool json_;
    std::vector<bool> reported_;
    std::size_t finished_ = 0;
    std::size_t done_ = 0;
    std::size_t stopped_ = 0;
    int outputError_ = 0;
};

// "PATH: TEXT" with control characters and backslashes shown as escapes, so every
// file takes exactly one line whatever its name or summary holds.
std::string ResultLine(const std::string& path, const std::string& status);

// The fields every --json object starts with: the item as given, the result's
// name (null when none is made), the result code, the user's text and the seconds.
JsonObject ResultObject(const std::string& item, const std::optional<std::string>& output,
                        const char* result, const std::string& summary, double seconds);
// The --json object of an item a stop kept from starting.
JsonObject NotStartedObject(const std::string& item);

}  // namespace cli
