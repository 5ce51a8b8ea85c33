// Numbers for people and scripts alike: the same text in every locale.
#pragma once

#include <string>

namespace platform {

// `value`'s magnitude with `decimals` digits after a '.', never the locale's
// comma: "0.020", "1.5".
std::string DecimalText(double value, int decimals);

}  // namespace platform
