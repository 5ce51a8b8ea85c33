#include "cli/CliBatch.h"

#include <cstdio>

#include "cli/Output.h"
#include "cli/Printable.h"
#include "cli/ProgressDisplay.h"

namespace cli {

std::string ResultLine(const std::string& path, const std::string& status) {
    return Printable(path) + ": " + Printable(status);
}

CliBatch::CliBatch(std::vector<std::string> files, BatchOperation operation, BatchSettings settings,
                   std::FILE* out, ProgressDisplay* progress)
    : files_(std::move(files)),
      operation_(operation),
      settings_(std::move(settings)),
      out_(out),
      progress_(progress) {}

void CliBatch::ItemStarted(std::size_t index) {
    if (progress_ != nullptr) {
        progress_->FileStarted(index);
    }
}

void CliBatch::ItemFinished(std::size_t index, const ItemResult& result) {
    ++finished_;
    if (result.Done()) {
        ++done_;
    } else if (result.End == JobEnd::Stopped) {
        ++stopped_;
    }
    if (progress_ != nullptr) {
        progress_->FileFinished(index);
        progress_->Erase();
    }
    const std::string line =
        ResultLine(files_[index], ResultText(result.Summary, result.Seconds)) + "\n";
    if (const int error = WriteText(out_, line); error != 0 && outputError_ == 0) {
        outputError_ = error;
    }
    // The job cannot tell a missing password from a wrong one; the command line can.
    if (result.End == JobEnd::WrongPassword && !settings_.UsePassword) {
        PrintText(stderr,
                  "quorvel-cli: %s is protected by a password; give it with -p "
                  "(--ask-password) or --password-file\n",
                  Quoted(files_[index]).c_str());
    }
}

}  // namespace cli
