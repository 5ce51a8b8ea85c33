// A progress bar's arithmetic: parts complete of total parts, in 64 bits (the
// per-file bar counts bytes), shown as a whole percentage.
#pragma once

#include <cstdint>

struct BarValue {
    std::int64_t Total = 0;
    std::int64_t Complete = 0;

    // What the bar shows, 0..100; 0 of 0 shows an empty bar, more than the total a full one.
    int Percent() const;
    bool operator==(const BarValue&) const = default;
};

inline constexpr int kBarMaximum = 100;
