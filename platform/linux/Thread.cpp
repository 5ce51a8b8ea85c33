#include "platform/Thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {

std::thread start_thread_without_signals(std::function<void()> body) {
    // A new thread starts with its creator's mask.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

}  // namespace platform
