#include "platform/Message.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/WindowPost.h"

namespace platform {

namespace {

struct ReceiverTable {
    std::mutex lock;
    std::map<WindowHandle, std::shared_ptr<const MessageReceiver>> receivers;
};

ReceiverTable& Table() {
    static ReceiverTable table;
    return table;
}

}  // namespace

void register_receiver(WindowHandle handle, MessageReceiver receiver) {
    auto& table = Table();
    const std::lock_guard guard(table.lock);
    table.receivers[handle] = std::make_shared<const MessageReceiver>(std::move(receiver));
}

void unregister_receiver(WindowHandle handle) {
    auto& table = Table();
    const std::lock_guard guard(table.lock);
    table.receivers.erase(handle);
}

void post_message(WindowHandle handle, unsigned message, std::int64_t wparam, std::int64_t lparam) {
    if (handle == 0) {
        return;
    }
    std::shared_ptr<const MessageReceiver> receiver;
    {
        auto& table = Table();
        const std::lock_guard guard(table.lock);
        const auto found = table.receivers.find(handle);
        if (found != table.receivers.end()) {
            receiver = found->second;
        }
    }
    if (!receiver) {
        post_to_window(handle, message, wparam, lparam);
        return;
    }
    // Called outside the lock so a receiver may itself register or post.
    (*receiver)(message, wparam, lparam);
}

WindowHandle new_window_handle() {
    static std::atomic<WindowHandle> next{kFirstReceiverHandle};
    return next.fetch_add(1);
}

}  // namespace platform
