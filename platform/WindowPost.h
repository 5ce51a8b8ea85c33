// Where a posted message goes when no receiver is registered for its handle: on
// Windows the handle is then a real window's HWND; elsewhere nowhere.
#pragma once

#include <cstdint>

#include "platform/Message.h"

namespace platform {

void PostToWindow(WindowHandle handle, unsigned message, std::int64_t wparam, std::int64_t lparam);

// The first handle NewWindowHandle gives out: above every value a real window's
// handle can take, so the two never meet.
extern const WindowHandle kFirstReceiverHandle;

}  // namespace platform
