#include "platform/WindowPost.h"

#include <windows.h>

namespace platform {

// Queued on the window's thread, never waited for; a window that is gone drops it.
void PostToWindow(WindowHandle handle, unsigned message, std::int64_t wparam, std::int64_t lparam) {
    PostMessageW(reinterpret_cast<HWND>(handle), message, static_cast<WPARAM>(wparam),
                 static_cast<LPARAM>(lparam));
}

// Window handles keep to 32 bits, so 64-bit programs can pass them to 32-bit ones.
const WindowHandle kFirstReceiverHandle = WindowHandle{1} << 40;

}  // namespace platform
