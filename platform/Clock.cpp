/*
 * Measures elapsed time as steady-clock seconds since its epoch, converted to a double.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

double MonotonicSeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
