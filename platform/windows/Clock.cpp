#include <windows.h>

#include "platform/Clock.h"
#include "platform/windows/Utf16.h"

namespace platform {

std::string LocalDateTimeText() {
    // The user's short date and long time, as the C library's "%x %X" gives them on Linux.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t date[96] = {};
    wchar_t time[96] = {};
    const int dateLength =
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 96, nullptr);
    const int timeLength = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 96);
    // Both lengths count the terminating zero.
    return Narrow(date, dateLength > 0 ? static_cast<std::size_t>(dateLength - 1) : 0) + " " +
           Narrow(time, timeLength > 0 ? static_cast<std::size_t>(timeLength - 1) : 0);
}

}  // namespace platform
