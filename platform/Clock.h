// Clocks.
#pragma once

#include <string>

namespace platform {

// Seconds on a clock that never jumps, for measuring how long something took.
double MonotonicSeconds();

// The current local date and time in the user's locale ("%x %X"); the program
// selects the locale with setlocale(LC_ALL, "") at start-up.
std::string LocalDateTimeText();

}  // namespace platform
