/*
 * Records every message posted to its own fresh handle, under a lock, to be read with Messages or
 * dropped with Clear. The destructor removes the receiver, which captures this.
 */
#include "platform/MessageRecorder.h"

namespace platform {

MessageRecorder::MessageRecorder() : handle_(new_window_handle()) {
    register_receiver(handle_, [this](unsigned message, std::int64_t wparam, std::int64_t lparam) {
        const std::lock_guard guard(lock_);
        messages_.push_back({message, wparam, lparam});
    });
}

MessageRecorder::~MessageRecorder() {
    unregister_receiver(handle_);
}

std::vector<PostedMessage> MessageRecorder::Messages() const {
    const std::lock_guard guard(lock_);
    return messages_;
}

void MessageRecorder::Clear() {
    const std::lock_guard guard(lock_);
    messages_.clear();
}

}  // namespace platform
