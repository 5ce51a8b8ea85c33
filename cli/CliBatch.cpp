#include "cli/CliBatch.h"

#include <cstdio>

#include "cli/ProgressDisplay.h"
#include "engine/Encrypt_file.h"

namespace cli {

namespace {

constexpr char kElapsedMark[] = " ---耗时 ";

void AppendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string ResultLine(const std::string& path, const std::string& status) {
    std::string line;
    AppendEscaped(line, path);
    line += ": ";
    AppendEscaped(line, status);
    return line;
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
