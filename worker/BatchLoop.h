// The batch loop: runs the file job over a list of files, in order, for the
// window's worker thread and for the command-line tool alike.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "engine/BatchOperation.h"
#include "engine/Encrypt_file.h"
#include "platform/Message.h"
#include "platform/Secret.h"

// The settings a file is processed with, read afresh for every file.
struct BatchSettings {
    int Grade = 9;
    bool Replace = false;
    bool UsePassword = false;
    // Shared with its owner, not copied: settings are read for every file.
    platform::SharedSecret Password;
};

// What became of one item.
struct ItemResult {
    JobEnd End = JobEnd::NotDone;
    // The job's summary, in words for the user.
    std::string Summary;
    double Seconds = 0;
    // Why it was refused or failed, when it was.
    Refusal Reason = Refusal::None;
    // The result's name: the one it took, or would have taken.
    std::string Output;
    // The summary, kept to be shown again in another language.
    platform::UserMessage SummaryMessage;
    // Where an older file in the result's way went: its path in the trash.
    std::optional<std::string> Trashed;

    bool Done() const { return End == JobEnd::Done; }
};

// What the job's last operation made of its file, which took `seconds`.
ItemResult ResultOf(const GUARD_FILE& job, double seconds);

// What the loop needs from whoever shows the batch.
class BatchHost {
  public:
    virtual ~BatchHost() = default;
    // Read before every file, so items added during a batch are processed too.
    virtual std::size_t ItemCount() = 0;
    virtual std::string ItemPath(std::size_t index) = 0;
    virtual BatchOperation ItemOperation(std::size_t index) = 0;
    virtual BatchSettings Settings() = 0;
    virtual void ItemStarted(std::size_t index) = 0;
    virtual void ItemFinished(std::size_t index, const ItemResult& result) = 0;
    virtual void SetBatchProgress(std::size_t done, std::size_t total) = 0;
    // Called after each file; a window waits here so the eye can follow.
    virtual void AfterFile() {}
    // A file the host writes into (the CLI's standard output), never an item.
    virtual std::optional<platform::FileId> OutputFile() { return std::nullopt; }
    // Where each file job posts its byte progress (WM_FILE_BEGIN, WM_FILE_PROGRESS);
    // unset: nowhere.
    virtual std::optional<platform::WindowHandle> ProgressTarget() { return std::nullopt; }
};

// Runs the batch until the end of the list or until `stop` is raised; a file in
// progress then stops at its next block boundary and is left as it was.
void RunBatch(BatchHost& host, const std::atomic<bool>& stop);

// The files of a batch, learnt as items appear, so no result replaces a file of
// the batch still to come.
class BatchFileSet {
  public:
    // Takes in the items the host has added since the last call.
    void Learn(BatchHost& host);
    const std::set<platform::FileId>& Ids() const { return ids_; }

  private:
    std::set<platform::FileId> ids_;
    std::size_t learnt_ = 0;
};

// Fills `job` for item `index` with its path, the settings read afresh and what
// every job of the batch shares, and starts its operation.
void StartItem(GUARD_FILE& job, BatchHost& host, std::size_t index, const std::atomic<bool>& stop,
               const BatchFileSet& batchFiles);

// An item's result text: the job's summary and the seconds it took.
std::string ResultText(const std::string& summary, double seconds);
