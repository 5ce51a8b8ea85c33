/*
 * Builds the text of one progress line: a label and a stats block, each fitted to a number of
 * terminal columns. Stats draws the bar, the percentage, the byte pair, the rate and the time
 * left, using BytePair and Duration. FitColumns measures UTF-8 in columns, shows "?" for what it
 * cannot show, marks a cut with "~" and pads with spaces. ProgressLine gives the stats at least
 * kStatsWidth columns and the label what is left.
 */
#include "cli/TextLayout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/DecimalText.h"
#include "platform/Translate.h"

namespace cli {

namespace {

// The number of '#' and '-' cells in the bar.
constexpr int kBarWidth = 12;
// Stats are padded to this many columns so the bars do not jump as numbers grow.
constexpr int kStatsWidth = 64;

// Columns a code point takes: East Asian wide characters take two.
int CodePointWidth(char32_t c) {
    // Code points in these ranges count as two columns; every other code point counts as one.
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

}  // namespace

std::string BytePair(std::int64_t done, std::int64_t total) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double scale = 1.0;
    int unit = 0;
    // Scales by 1024 until the larger of the two values is below 1024, stopping at TiB, so both
    // values share one unit. For example, 1572864 of 3145728 gives "1.5/3.0 MiB".
    while (static_cast<double>(std::max(done, total)) / scale >= 1024.0 && unit < 4) {
        scale *= 1024.0;
        ++unit;
    }
    // A decimal point in every locale, as the result lines' time has.
    const int decimals = unit == 0 ? 0 : 1;
    return platform::DecimalText(static_cast<double>(done) / scale, decimals) + "/" +
           platform::DecimalText(static_cast<double>(total) / scale, decimals) + " " + units[unit];
}

std::string Duration(double seconds) {
    // A negative time, or one over 100 hours, shows the placeholder.
    if (seconds < 0 || seconds > 360000) {
        return "--:--";
    }
    // Rounds to the nearest second. For example, 3725.4 becomes "1:02:05"; under an hour the form
    // is "m:ss" with the minutes unpadded.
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

std::string Stats(std::int64_t done, std::int64_t total, double bytesPerSecond) {
    // Clamped so that a done count past the total cannot overrun the bar; a total of 0 shows an
    // empty bar at 0%.
    const double fraction =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                  : 0.0;
    // Truncates, so 0.99 of 12 fills 11 cells and shows 99%; the bar is full only when done
    // reaches total.
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    std::string rate = "-- MiB/s";
    std::string left = "--:--";
    // Without a positive rate there is no speed or time left, so the placeholders stay.
    if (bytesPerSecond > 0) {
        rate = platform::DecimalText(bytesPerSecond / (1024.0 * 1024.0), 1) + " MiB/s";
        left =
            Duration(static_cast<double>(std::max<std::int64_t>(total - done, 0)) / bytesPerSecond);
    }
    char text[160];
    // The fixed field widths keep the line's length steady as the numbers change; snprintf
    // truncates anything past 160 bytes.
    std::snprintf(text, sizeof text, platform::TranslateUsage(" [%s] %3d%% %17s %12s 剩余 %7s"),
                  bar.c_str(), static_cast<int>(fraction * 100), BytePair(done, total).c_str(),
                  rate.c_str(), left.c_str());
    return text;
}

std::string FitColumns(const std::string& text, int width) {
    struct Piece {
        std::string Bytes;
        int Columns;
    };
    std::vector<Piece> pieces;
    int used = 0;
    bool cut = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte; a continuation byte or a lead of 0xF8 or
        // more gives 0, which marks the sequence invalid.
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF8 ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
        // A sequence that runs past the end of the text is invalid.
        bool valid = length != 0 && i + length <= text.size();
        char32_t c = lead;
        if (valid && length > 1) {
            // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four.
            c = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = valid && (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
        }
        // An invalid sequence or a control character becomes one "?" column. Only one byte is
        // skipped, so the bytes after an invalid lead are read anew.
        Piece piece{"?", 1};
        if (valid && c >= 0x20 && c != 0x7F) {
            piece = Piece{text.substr(i, length), CodePointWidth(c)};
        }
        i += valid ? length : 1;
        // Stops at the first piece that does not fit.
        if (used + piece.Columns > width) {
            cut = true;
            break;
        }
        used += piece.Columns;
        pieces.push_back(std::move(piece));
    }
    // Drops pieces until one column is free for "~". For example, "abcdefg" at width 5 gives
    // "abcd~". A width of 0 gives an empty result with no marker.
    if (cut && width > 0) {
        while (!pieces.empty() && used + 1 > width) {
            used -= pieces.back().Columns;
            pieces.pop_back();
        }
        pieces.push_back(Piece{"~", 1});
        ++used;
    }
    std::string out;
    for (const auto& piece : pieces) {
        out += piece.Bytes;
    }
    // The result always fills exactly `width` columns.
    out.append(static_cast<std::size_t>(std::max(width - used, 0)), ' ');
    return out;
}

std::string ProgressLine(const std::string& label, const std::string& stats, int width) {
    // The stats get 64 columns, or their byte length if that is longer; the label gets the rest,
    // but never fewer than 8. For example, a width of 80 gives the label 15 columns.
    const int statsWidth = std::max(static_cast<int>(stats.size()), kStatsWidth);
    const int labelWidth = std::max(width - 1 - statsWidth, 8);
    std::string line = FitColumns(label, labelWidth) + FitColumns(stats, statsWidth);
    // Keeps the line one column short of `width`. When the label's minimum of 8 makes the two
    // parts too wide, this cut marks the end of the stats with "~".
    return FitColumns(line, width - 1);
}

}  // namespace cli
