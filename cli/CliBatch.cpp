#include "cli/CliBatch.h"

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
    if (SummaryOf(text) == SUMMARY_DONE) {
        ++done_;
    }
    if (progress_ != nullptr) {
        progress_->FileFinished(index);
        progress_->Erase();
    }
    const std::string line = ResultLine(files_[index], text) + "\n";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

}  // namespace cli
