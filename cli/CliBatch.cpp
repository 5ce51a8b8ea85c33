#include "cli/CliBatch.h"

#include <cerrno>
#include <cstdio>

#include "cli/Printable.h"
#include "cli/ProgressDisplay.h"
#include "engine/Encrypt_file.h"

namespace cli {

namespace {

constexpr char kElapsedMark[] = " ---耗时 ";

}  // namespace

std::string ResultLine(const std::string& path, const std::string& status) {
    return Printable(path) + ": " + Printable(status);
}

std::string SummaryOf(const std::string& status) {
    const auto mark = status.rfind(kElapsedMark);
    return mark == std::string::npos ? status : status.substr(0, mark);
}

CliBatch::CliBatch(std::vector<std::string> files, const char* operation, BatchSettings settings,
                   std::FILE* out, ProgressDisplay* progress)
    : files_(std::move(files)),
      operation_(operation),
      settings_(std::move(settings)),
      out_(out),
      progress_(progress),
      started_(files_.size(), false) {}

void CliBatch::SetItemStatus(std::size_t index, const std::string& text) {
    // The first status of an item marks its start, the second is its result.
    if (!started_[index]) {
        started_[index] = true;
        if (progress_ != nullptr) {
            progress_->FileStarted(index);
        }
        return;
    }
    ++finished_;
    const std::string summary = SummaryOf(text);
    if (summary == SUMMARY_DONE) {
        ++done_;
    } else if (summary == SUMMARY_STOPPED) {
        ++stopped_;
    }
    if (progress_ != nullptr) {
        progress_->FileFinished(index);
        progress_->Erase();
    }
    const std::string line = ResultLine(files_[index], text) + "\n";
    if ((std::fputs(line.c_str(), out_) < 0 || std::fflush(out_) != 0) && outputError_ == 0) {
        outputError_ = errno;
    }
    // The job cannot tell a missing password from a wrong one; the command line can.
    if (summary == SUMMARY_WRONG_PASSWORD && !settings_.UsePassword) {
        std::fprintf(stderr,
                     "quorvel-cli: %s is protected by a password; give it with -p "
                     "(--ask-password) or --password-file\n",
                     Quoted(files_[index]).c_str());
    }
}

}  // namespace cli
