// The progress display's text layout: sizes, durations, and lines fitted to a
// terminal's columns. Pure functions, no terminal needed.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// "12.5/300.0 MiB": both in the unit that suits the larger.
std::string BytePair(std::int64_t done, std::int64_t total);

// "m:ss" or "h:mm:ss", rounded to the second; "--:--" when negative or beyond 100 hours.
std::string Duration(double seconds);

// " [#####-------]  45%   1.0/2.0 MiB   85.3 MiB/s    0:01 left"; a rate of 0 is unknown.
std::string Stats(std::int64_t done, std::int64_t total, double bytesPerSecond);

// `text` cut or padded to exactly `width` columns, East Asian wide characters
// taking two; control characters and broken UTF-8 become '?' so a file name
// cannot move the cursor. A cut ends in '~'.
std::string FitColumns(const std::string& text, int width);

// `label` then `stats`, one column short of `width` so the terminal never wraps it.
std::string ProgressLine(const std::string& label, const std::string& stats, int width);

}  // namespace cli
