/*
 * Gives the current local date and time as text in the locale's forms.
 */
#include <ctime>

#include "platform/Clock.h"

namespace platform {

std::string LocalDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    // Text that does not fit makes strftime return 0, so the result is empty.
    const std::size_t length = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(text, length);
}

}  // namespace platform
