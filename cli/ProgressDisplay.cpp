#include "cli/ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/Encrypt_file.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace cli {

namespace {

constexpr double kRedrawSeconds = 0.1;
// Rates measured over less than this are noise.
constexpr double kMinRateSeconds = 0.25;
constexpr int kBarWidth = 12;
// Stats are padded to this many columns so the bars do not jump as numbers grow.
constexpr int kStatsWidth = 64;

// Erase the bottom bar, move up, erase the top bar: the cursor ends where they began.
constexpr char kEraseBars[] = "\r\033[K\033[1A\r\033[K";

int TerminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

// "12.5/300.0 MiB": both in the unit that suits the larger.
std::string BytePair(std::int64_t done, std::int64_t total) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double scale = 1.0;
    int unit = 0;
    while (static_cast<double>(std::max(done, total)) / scale >= 1024.0 && unit < 4) {
        scale *= 1024.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f/%.0f %s" : "%.1f/%.1f %s",
                  static_cast<double>(done) / scale, static_cast<double>(total) / scale,
                  units[unit]);
    return text;
}

std::string Duration(double seconds) {
    if (seconds < 0 || seconds > 360000) {
        return "--:--";
    }
    const auto whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

// " [#####-------]  45%   1.0/2.0 MiB   85.3 MiB/s    0:01 left"
std::string Stats(std::int64_t done, std::int64_t total, double bytesPerSecond) {
    const double fraction =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                  : 0.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    std::string rate = "-- MiB/s";
    std::string left = "--:--";
    if (bytesPerSecond > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / (1024.0 * 1024.0));
        rate = text;
        left =
            Duration(static_cast<double>(std::max<std::int64_t>(total - done, 0)) / bytesPerSecond);
    }
    char text[160];
    std::snprintf(text, sizeof text, " [%s] %3d%% %17s %12s %7s left", bar.c_str(),
                  static_cast<int>(fraction * 100), BytePair(done, total).c_str(), rate.c_str(),
                  left.c_str());
    return text;
}

// Columns a code point takes: East Asian wide characters take two.
int CodePointWidth(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// `text` cut or padded to exactly `width` columns; control characters and broken
// UTF-8 become '?' so a file name cannot move the cursor. A cut ends in '~'.
std::string FitColumns(const std::string& text, int width) {
    struct Piece {
        std::string bytes;
        int columns;
    };
    std::vector<Piece> pieces;
    int used = 0;
    bool cut = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF8 ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
        bool valid = length != 0 && i + length <= text.size();
        char32_t c = lead;
        if (valid && length > 1) {
            c = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = valid && (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
        }
        Piece piece{"?", 1};
        if (valid && c >= 0x20 && c != 0x7F) {
            piece = Piece{text.substr(i, length), CodePointWidth(c)};
        }
        i += valid ? length : 1;
        if (used + piece.columns > width) {
            cut = true;
            break;
        }
        used += piece.columns;
        pieces.push_back(std::move(piece));
    }
    if (cut && width > 0) {
        while (!pieces.empty() && used + 1 > width) {
            used -= pieces.back().columns;
            pieces.pop_back();
        }
        pieces.push_back(Piece{"~", 1});
        ++used;
    }
    std::string out;
    for (const auto& piece : pieces) {
        out += piece.bytes;
    }
    out.append(static_cast<std::size_t>(std::max(width - used, 0)), ' ');
    return out;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_not_of('/');
    if (slash == std::string::npos) {
        return path;
    }
    const std::string trimmed = path.substr(0, slash + 1);
    const auto start = trimmed.rfind('/');
    return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

std::string Line(const std::string& label, const std::string& stats, int width) {
    // One column short of the width, so the terminal never wraps the line.
    const int statsWidth = std::max(static_cast<int>(stats.size()), kStatsWidth);
    const int labelWidth = std::max(width - 1 - statsWidth, 8);
    std::string line = FitColumns(label, labelWidth) + FitColumns(stats, statsWidth);
    return FitColumns(line, width - 1);
}

}  // namespace

ProgressDisplay::ProgressDisplay(int fd, std::vector<std::string> paths,
                                 std::vector<std::int64_t> sizes, bool decrypting)
    : fd_(fd),
      paths_(std::move(paths)),
      sizes_(std::move(sizes)),
      decrypting_(decrypting),
      handle_(platform::new_window_handle()),
      batchStart_(platform::monotonic_seconds()) {
    for (const auto size : sizes_) {
        batchTotal_ += size;
    }
    // The batch runs on this thread, so the receiver draws directly.
    platform::register_receiver(handle_, [this](unsigned message, std::int64_t wparam,
                                                std::int64_t) { OnMessage(message, wparam); });
    MainWindowHandle.store(handle_);
}

ProgressDisplay::~ProgressDisplay() {
    MainWindowHandle.store(0);
    platform::unregister_receiver(handle_);
    Erase();
}

void ProgressDisplay::FileStarted(std::size_t index) {
    current_ = index;
    inFile_ = true;
    fileTotal_ = index < sizes_.size() ? sizes_[index] : 0;
    fileDone_ = 0;
    fileStart_ = platform::monotonic_seconds();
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
        fileStart_ = platform::monotonic_seconds();
        Draw();
    } else if (message == WM_FILE_PROGRESS) {
        fileDone_ = wparam;
        Draw();
    }
}

std::string ProgressDisplay::FileLine(double now, int width) const {
    const double seconds = now - fileStart_;
    const double rate = seconds >= kMinRateSeconds ? static_cast<double>(fileDone_) / seconds : 0.0;
    const std::string label = inFile_ ? BaseName(paths_[current_]) : std::string();
    return Line(label, Stats(fileDone_, fileTotal_, rate), width);
}

std::string ProgressDisplay::BatchLine(double now, int width) const {
    const double seconds = now - batchStart_;
    const std::int64_t processed = processedBytes_ + fileDone_;
    const double rate = seconds >= kMinRateSeconds ? static_cast<double>(processed) / seconds : 0.0;
    const std::int64_t currentSize =
        inFile_ && current_ < sizes_.size() ? sizes_[current_] : std::int64_t{0};
    const std::int64_t done = finishedBytes_ + std::min(fileDone_, currentSize);
    const std::string label = "all " + std::to_string(finishedFiles_ + (inFile_ ? 1 : 0)) + "/" +
                              std::to_string(paths_.size());
    return Line(label, Stats(done, batchTotal_, rate), width);
}

void ProgressDisplay::Draw() {
    const double now = platform::monotonic_seconds();
    if (lastDraw_ >= 0 && now - lastDraw_ < kRedrawSeconds) {
        return;
    }
    lastDraw_ = now;
    const int width = TerminalWidth(fd_);
    std::string text = drawn_ ? "\r\033[1A" : "";
    // The cursor rests at the start of the bottom bar, so a "^C" the terminal echoes
    // cannot wrap the line and outlive the erase.
    text += FileLine(now, width) + "\033[K\n" + BatchLine(now, width) + "\033[K\r";
    Write(text);
    drawn_ = true;
}

void ProgressDisplay::Erase() {
    if (drawn_) {
        Write(kEraseBars);
        drawn_ = false;
    }
}

void ProgressDisplay::Write(const std::string& text) const {
    // A lost bar is not worth failing a batch for.
    platform::write_all(fd_, text.data(), text.size());
}

}  // namespace cli
