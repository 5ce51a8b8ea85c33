// Threads the core starts for its own work.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// A thread of the core's own, joined when it goes.
class Thread {
  public:
    bool Running() const { return state_ != nullptr; }
    // Waits for the thread's body to end.
    void Join() { state_.reset(); }

  private:
    friend int StartThreadWithoutSignals(std::function<void()> body, std::size_t stackBytes,
                                         Thread& thread);
    // Each system's own.
    struct State;
    // Joins the thread, then frees its state.
    struct Joiner {
        void operator()(State* state) const;
    };
    std::unique_ptr<State, Joiner> state_;
};

// Starts `body` on `thread` with a stack of `stackBytes` (where the system lets the
// program choose), taking none of the program's signals, so a stop signal always
// reaches the thread that acts on it. Returns 0 or an errno value (EAGAIN where the
// system has no room for another thread); then nothing was started.
int StartThreadWithoutSignals(std::function<void()> body, std::size_t stackBytes, Thread& thread);

}  // namespace platform
