// Posted window messages: a message is handed to the receiver registered for its
// window handle. Posting never waits for the window.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Opaque window identifier; 0 names no window.
using WindowHandle = std::uintptr_t;

// 64-bit parameters, so sizes of files of 2 GiB and more are carried whole.
using MessageReceiver =
    std::function<void(unsigned message, std::int64_t wparam, std::int64_t lparam)>;

// The receiver runs on the posting thread and must only queue the message
// (a window posts an event to itself); it must not block.
void RegisterReceiver(WindowHandle handle, MessageReceiver receiver);
void UnregisterReceiver(WindowHandle handle);

// A handle without a receiver is a system window's (Windows: PostMessageW to
// its HWND); elsewhere it swallows the message.
void post_message(WindowHandle handle, unsigned message, std::int64_t wparam, std::int64_t lparam);

// A fresh handle no other receiver and no system window uses.
WindowHandle NewWindowHandle();

}  // namespace platform
