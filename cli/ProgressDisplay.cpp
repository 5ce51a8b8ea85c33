#include "cli/ProgressDisplay.h"

#include <algorithm>

#include "cli/Output.h"
#include "cli/Terminal.h"
#include "cli/TextLayout.h"
#include "engine/FileFormat.h"
#include "engine/ProgressMessages.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Translate.h"

namespace cli {

namespace {

constexpr double kRedrawSeconds = 0.1;
// Rates measured over less than this are noise.
constexpr double kMinRateSeconds = 0.25;

// Erase the bottom bar, move up, erase the top bar: the cursor ends where they began.
constexpr char kEraseBars[] = "\r\033[K\033[1A\r\033[K";

}  // namespace

ProgressDisplay::ProgressDisplay(int fd, std::vector<std::string> paths,
                                 std::vector<std::int64_t> sizes, bool decrypting)
    : fd_(fd),
      paths_(std::move(paths)),
      sizes_(std::move(sizes)),
      decrypting_(decrypting),
      movesCursor_(TerminalMovesCursor(fd)),
      handle_(platform::NewWindowHandle()),
      batchStart_(platform::MonotonicSeconds()) {
    for (const auto size : sizes_) {
        batchTotal_ += size;
    }
    // The batch runs on this thread, so the receiver draws directly.
    platform::RegisterReceiver(handle_, [this](unsigned message, std::int64_t wparam,
                                               std::int64_t) { OnMessage(message, wparam); });
}

ProgressDisplay::~ProgressDisplay() {
    platform::UnregisterReceiver(handle_);
    Erase();
}

void ProgressDisplay::FileStarted(std::size_t index) {
    current_ = index;
    inFile_ = true;
    fileTotal_ = index < sizes_.size() ? sizes_[index] : 0;
    fileDone_ = 0;
    fileStart_ = platform::MonotonicSeconds();
    Draw();
}

void ProgressDisplay::FileFinished(std::size_t index) {
    inFile_ = false;
    ++finishedFiles_;
    finishedBytes_ += index < sizes_.size() ? sizes_[index] : 0;
    processedBytes_ += fileDone_;
    fileDone_ = 0;
}

void ProgressDisplay::OnMessage(unsigned message, std::int64_t wparam) {
    if (message == WM_FILE_BEGIN) {
        // The message counts the header; progress counts the body only.
        const auto head = static_cast<std::int64_t>(HEAD_SIZE);
        fileTotal_ = decrypting_ ? std::max<std::int64_t>(wparam - head, 0) : wparam;
        fileStart_ = platform::MonotonicSeconds();
        Draw();
    } else if (message == WM_FILE_PROGRESS) {
        fileDone_ = wparam;
        Draw();
    }
}

std::string ProgressDisplay::FileLine(double now, int width) const {
    const double seconds = now - fileStart_;
    const double rate = seconds >= kMinRateSeconds ? static_cast<double>(fileDone_) / seconds : 0.0;
    const std::string label = inFile_ ? platform::BaseNameOf(paths_[current_]) : std::string();
    return ProgressLine(label, Stats(fileDone_, fileTotal_, rate), width);
}

std::string ProgressDisplay::BatchLine(double now, int width) const {
    const double seconds = now - batchStart_;
    const std::int64_t processed = processedBytes_ + fileDone_;
    const double rate = seconds >= kMinRateSeconds ? static_cast<double>(processed) / seconds : 0.0;
    const std::int64_t currentSize =
        inFile_ && current_ < sizes_.size() ? sizes_[current_] : std::int64_t{0};
    const std::int64_t done = finishedBytes_ + std::min(fileDone_, currentSize);
    const std::string label = platform::FormatText(
        platform::TranslateUsage("全部 %s/%s"),
        {std::to_string(finishedFiles_ + (inFile_ ? 1 : 0)), std::to_string(paths_.size())});
    return ProgressLine(label, Stats(done, batchTotal_, rate), width);
}

void ProgressDisplay::Draw() {
    const double now = platform::MonotonicSeconds();
    if (lastDraw_ >= 0 && now - lastDraw_ < kRedrawSeconds) {
        return;
    }
    lastDraw_ = now;
    const int width = TerminalWidth(fd_);
    if (!movesCursor_) {
        // One line, rewritten from its start: the batch's bar, which counts the
        // current file's progress too.
        std::string line = "\r";
        line += BatchLine(now, width);
        Write(line);
        drawn_ = true;
        return;
    }
    std::string text = drawn_ ? "\r\033[1A" : "";
    // The cursor rests at the start of the bottom bar, so a "^C" the terminal echoes
    // cannot wrap the line and outlive the erase.
    text += FileLine(now, width) + "\033[K\n" + BatchLine(now, width) + "\033[K\r";
    Write(text);
    drawn_ = true;
}

void ProgressDisplay::Erase() {
    if (!drawn_) {
        return;
    }
    if (movesCursor_) {
        Write(kEraseBars);
    } else {
        // Blanks over the bar, from the line's start. Appended, as "\r" + ... trips a
        // false -Wrestrict in GCC 12.
        std::string blank = "\r";
        blank.append(static_cast<std::size_t>(std::max(TerminalWidth(fd_) - 1, 0)), ' ');
        blank += '\r';
        Write(blank);
    }
    drawn_ = false;
}

void ProgressDisplay::Write(const std::string& text) const {
    // A lost bar is not worth failing a batch for.
    WriteText(fd_, text);
}

}  // namespace cli
