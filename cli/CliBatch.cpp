#include "cli/CliBatch.h"

#include <cerrno>
#include <cstdio>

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
    if ((std::fputs(line.c_str(), out_) < 0 || std::fflush(out_) != 0) && outputError_ == 0) {
        outputError_ = errno;
    }
    // The job cannot tell a missing password from a wrong one; the command line can.
    if (result.End == JobEnd::WrongPassword && !settings_.UsePassword) {
        std::fprintf(stderr,
                     "quorvel-cli: %s is protected by a password; give it with -p "
                     "(--ask-password) or --password-file\n",
                     Quoted(files_[index]).c_str());
    }
}

}  // namespace cli
