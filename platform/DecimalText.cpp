/*
 * Formats numbers with std::to_chars in fixed notation, which never uses the locale.
 */
#include "platform/DecimalText.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string DecimalText(double value, int decimals) {
    char digits[64];
    // fabs drops the sign: -1.5 with 1 decimal gives "1.5".
    const auto written = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                       std::chars_format::fixed, decimals);
    return std::string(digits, written.ptr);
}

}  // namespace platform
