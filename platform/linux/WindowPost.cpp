#include "platform/WindowPost.h"

namespace platform {

// No system windows here: a handle without a receiver swallows the message.
void PostToWindow(WindowHandle /*handle*/, unsigned /*message*/, std::int64_t /*wparam*/,
                  std::int64_t /*lparam*/) {}

const WindowHandle kFirstReceiverHandle = 1;

}  // namespace platform
