#include "platform/Thread.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Windows only reserves a thread's stack and commits it as it grows, so the
// default stack costs no memory and is kept.
struct Thread::State {
    std::thread thread;
};

void Thread::Joiner::operator()(State* state) const {
    state->thread.join();
    delete state;
}

// Windows delivers a console's stop events on a thread of their own: no mask is needed.
int StartThreadWithoutSignals(std::function<void()> body, std::size_t, Thread& thread) {
    thread.Join();
    std::unique_ptr<Thread::State> state(new (std::nothrow) Thread::State);
    if (!state) {
        return ENOMEM;
    }
    try {
        state->thread = std::thread(std::move(body));
    } catch (const std::system_error& error) {
        return error.code().value() != 0 ? error.code().value() : EAGAIN;
    }
    thread.state_.reset(state.release());
    return 0;
}

}  // namespace platform
