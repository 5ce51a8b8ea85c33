// Records the messages posted to a handle of its own, for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Message.h"

namespace testing_support {

// One posted message as received; the defaulted == compares all three fields, so a test can
// compare whole lists.
struct PostedMessage {
    unsigned message;
    std::int64_t wparam;
    std::int64_t lparam;
    bool operator==(const PostedMessage&) const = default;
};

class MessageRecorder {
  public:
    MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    ~MessageRecorder();

    platform::WindowHandle Handle() const { return handle_; }
    // A copy, taken under the lock.
    std::vector<PostedMessage> Messages() const;
    void Clear();

  private:
    platform::WindowHandle handle_;
    // Mutable so the const Messages can lock it too.
    mutable std::mutex lock_;
    std::vector<PostedMessage> messages_;
};

}  // namespace testing_support
