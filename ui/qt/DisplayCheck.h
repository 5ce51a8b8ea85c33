// What start-up settles before Qt runs: whether there is a display to show the
// window on.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The value of an environment variable, empty when it is not set.
using Environment = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The one line to print when the window has no display to go to; nothing when it has.
std::optional<std::string> MissingDisplay(const Environment& environment);
// Said when Qt's platform plugin fails to start although a display seemed to be there.
std::string DisplayDidNotStart();
