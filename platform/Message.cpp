/*
 * Keeps a locked map from window handle to receiver. post_message looks the handle up and calls
 * that receiver, or passes the message to PostToWindow when none is registered. NewWindowHandle
 * counts upward so that each receiver gets a handle of its own.
 */
#include "platform/Message.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/WindowPost.h"

namespace platform {

namespace {

struct ReceiverTable {
    std::mutex Lock;
    std::map<WindowHandle, std::shared_ptr<const MessageReceiver>> Receivers;
};

// A function-local static, built on the first call under the language's thread-safe
// initialisation.
ReceiverTable& Table() {
    static ReceiverTable table;
    return table;
}

}  // namespace

void RegisterReceiver(WindowHandle handle, MessageReceiver receiver) {
    auto& table = Table();
    const std::lock_guard guard(table.Lock);
    // A second registration for the same handle replaces the first.
    table.Receivers[handle] = std::make_shared<const MessageReceiver>(std::move(receiver));
}

void UnregisterReceiver(WindowHandle handle) {
    auto& table = Table();
    const std::lock_guard guard(table.Lock);
    table.Receivers.erase(handle);
}

void post_message(WindowHandle handle, unsigned message, std::int64_t wparam, std::int64_t lparam) {
    if (handle == 0) {
        return;
    }
    std::shared_ptr<const MessageReceiver> receiver;
    {
        auto& table = Table();
        const std::lock_guard guard(table.Lock);
        const auto found = table.Receivers.find(handle);
        if (found != table.Receivers.end()) {
            // The shared_ptr copy keeps the receiver alive after the lock is released, even if it
            // is unregistered in the meantime.
            receiver = found->second;
        }
    }
    if (!receiver) {
        PostToWindow(handle, message, wparam, lparam);
        return;
    }
    // Called outside the lock so a receiver may itself register or post.
    (*receiver)(message, wparam, lparam);
}

WindowHandle NewWindowHandle() {
    static std::atomic<WindowHandle> next{kFirstReceiverHandle};
    // fetch_add gives each caller a distinct value, even when threads call at once.
    return next.fetch_add(1);
}

}  // namespace platform
