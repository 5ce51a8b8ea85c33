/*
 * Gives each recorder its own window handle and registers a receiver on it. The receiver appends
 * every message it is handed to messages_ under lock_, the same mutex Messages and Clear take.
 */
#include "tests/support/MessageRecorder.h"

namespace testing_support {

MessageRecorder::MessageRecorder() : handle_(platform::NewWindowHandle()) {
    platform::RegisterReceiver(handle_,
                               [this](unsigned message, std::int64_t wparam, std::int64_t lparam) {
                                   const std::lock_guard guard(lock_);
                                   messages_.push_back({message, wparam, lparam});
                               });
}

// The receiver captures this, so it goes first.
MessageRecorder::~MessageRecorder() {
    platform::UnregisterReceiver(handle_);
}

std::vector<PostedMessage> MessageRecorder::Messages() const {
    const std::lock_guard guard(lock_);
    return messages_;
}

void MessageRecorder::Clear() {
    const std::lock_guard guard(lock_);
    messages_.clear();
}

}  // namespace testing_support
