// What a step of the command line gives back before the batch runs: its value, or
// why the run ends there, as the user is told.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace cli {

struct UsageError {
    std::string Message;
    // Followed by the pointer to --help: the user got the command line wrong.
    bool SuggestHelp = true;
    // A stop signal cut the step short: no message, the exit status tells the signal
    // (its number is in ReceivedSignal()).
    bool Interrupted = false;
};

// The value of a step that gives back nothing but its success.
struct Done {};

template <typename T>
class Result {
  public:
    Result(T value) : outcome_(std::move(value)) {}
    Result(UsageError error) : outcome_(std::move(error)) {}

    explicit operator bool() const { return std::holds_alternative<T>(outcome_); }
    T& operator*() { return std::get<T>(outcome_); }
    const T& operator*() const { return std::get<T>(outcome_); }
    T* operator->() { return &std::get<T>(outcome_); }
    const T* operator->() const { return &std::get<T>(outcome_); }
    const UsageError& Error() const { return std::get<UsageError>(outcome_); }

  private:
    std::variant<T, UsageError> outcome_;
};

}  // namespace cli
