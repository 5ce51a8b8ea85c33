// Threads the core starts for its own work.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts a thread that takes none of the program's signals, so a stop signal always
// reaches the thread that acts on it; where the system has no signals, a plain thread.
std::thread start_thread_without_signals(std::function<void()> body);

}  // namespace platform
