#include "platform/Thread.h"

#include <utility>

namespace platform {

// Windows delivers a console's stop events on a thread of their own.
std::thread start_thread_without_signals(std::function<void()> body) {
    return std::thread(std::move(body));
}

}  // namespace platform
