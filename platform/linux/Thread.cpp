/*
 * Starts a pthread that runs a stored body with every signal blocked. The state the body runs from
 * is handed to the Thread, and Joiner joins the thread before freeing that state.
 */
#include "platform/Thread.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <new>
#include <utility>

namespace platform {

struct Thread::State {
    std::function<void()> Body;
    pthread_t Id{};
};

void Thread::Joiner::operator()(State* state) const {
    pthread_join(state->Id, nullptr);
    delete state;
}

namespace {

void* RunBody(void* body) {
    (*static_cast<std::function<void()>*>(body))();
    return nullptr;
}

}  // namespace

int StartThreadWithoutSignals(std::function<void()> body, std::size_t stackBytes, Thread& thread) {
    thread.Join();
    std::unique_ptr<Thread::State> state(new (std::nothrow) Thread::State);
    if (!state) {
        return ENOMEM;
    }
    state->Body = std::move(body);
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0) {
        return error;
    }
    // Below the system's least the request is ignored and the default kept.
    pthread_attr_setstacksize(&attributes, stackBytes);
    // A new thread starts with its creator's mask.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // Blocking everything just for the create gives the new thread a full mask, and the caller
    // gets its own mask back straight after.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int error = pthread_create(&state->Id, &attributes, RunBody, &state->Body);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attributes);
    if (error == 0) {
        // On failure the state is freed here without a join, since no thread holds the body's
        // address.
        thread.state_.reset(state.release());
    }
    return error;
}

}  // namespace platform
