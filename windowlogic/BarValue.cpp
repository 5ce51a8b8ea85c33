#include "windowlogic/BarValue.h"

#include <algorithm>

int BarValue::Percent() const {
    if (Total <= 0 || Complete <= 0) {
        return 0;
    }
    const std::int64_t done = std::min(Complete, Total);
    // In floating point: bytes times a hundred can overflow 64 bits.
    return static_cast<int>(static_cast<long double>(done) * kBarMaximum /
                            static_cast<long double>(Total));
}
