/*
 * Implements the command-line BatchHost. The batch loop asks it for items, settings and the output
 * file's identity, and calls ItemStarted and ItemFinished as files go; it answers by updating the
 * optional progress display and writing one result line or JSON object per file. Finished, done
 * and stopped counts and the first output error are gathered for the caller's exit status.
 * reported_ marks each finished index, so ReportNotStarted can afterwards cover the rest.
 */
#include "cli/CliBatch.h"

#include <cstdio>

#include "cli/Output.h"
#include "cli/Printable.h"
#include "cli/ProgressDisplay.h"
#include "cli/ResultCodes.h"
#include "platform/Translate.h"

namespace cli {

// Both parts go through Printable, so neither the name nor the summary can break the line.
std::string ResultLine(const std::string& path, const std::string& status) {
    return Printable(path) + ": " + Printable(status);
}

JsonObject ResultObject(const std::string& item, const std::optional<std::string>& output,
                        const char* result, const std::string& summary, double seconds) {
    JsonObject object;
    object.Text("item", item)
        .Text("output", output)
        .Text("result", std::string(result))
        .Text("summary", summary)
        .Seconds("seconds", seconds);
    return object;
}

JsonObject NotStartedObject(const std::string& item) {
    // The not-started code, a translated summary and zero seconds.
    return ResultObject(item, std::nullopt, kNotStarted, platform::Translate("未开始"), 0);
}

CliBatch::CliBatch(std::vector<std::string> files, BatchOperation operation, BatchSettings settings,
                   std::FILE* out, ProgressDisplay* progress, bool json)
    : files_(std::move(files)),
      operation_(operation),
      settings_(std::move(settings)),
      out_(out),
      outputFile_(platform::IdentityOfDescriptor(fileno(out))),
      progress_(progress),
      json_(json),
      reported_(files_.size(), false) {}

void CliBatch::Write(const std::string& line) {
    if (const int error = WriteText(out_, line); error != 0 && outputError_ == 0) {
        outputError_ = error;
    }
}

// Without a display the job's progress goes nowhere.
std::optional<platform::WindowHandle> CliBatch::ProgressTarget() {
    return progress_ != nullptr ? progress_->Handle() : platform::WindowHandle{0};
}

void CliBatch::ItemStarted(std::size_t index) {
    if (progress_ != nullptr) {
        progress_->FileStarted(index);
    }
}

void CliBatch::ItemFinished(std::size_t index, const ItemResult& result) {
    ++finished_;
    // Stopped is counted only for items that are not done; other endings show only in finished_.
    if (result.Done()) {
        ++done_;
    } else if (result.End == JobEnd::Stopped) {
        ++stopped_;
    }
    if (progress_ != nullptr) {
        progress_->FileFinished(index);
        // The bar is erased before the result line is written, so the two never share a terminal
        // line.
        progress_->Erase();
    }
    reported_[index] = true;
    Write(json_ ? ResultObject(files_[index], result.Output, ResultCode(result), result.Summary,
                               result.Seconds)
                      .Text("trashed", result.Trashed)
                      .Line()
                : ResultLine(files_[index], ResultText(result.Summary, result.Seconds)) + "\n");
    // The job cannot tell a missing password from a wrong one; the command line can.
    if (result.End == JobEnd::WrongPassword && !settings_.UsePassword) {
        PrintText(stderr,
                  platform::TranslateUsage("quorvel-cli: %s 受密码保护；请用 "
                                           "-p（--ask-password）或 --password-file 给出密码\n"),
                  Quoted(files_[index]).c_str());
    }
}

void CliBatch::ReportNotStarted() {
    // json_ sits in the loop condition, so without JSON nothing is written.
    for (std::size_t index = 0; json_ && index < files_.size(); ++index) {
        if (!reported_[index]) {
            Write(NotStartedObject(files_[index]).Text("trashed", std::nullopt).Line());
        }
    }
}

}  // namespace cli
