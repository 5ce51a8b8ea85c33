// The file job's progress messages and the window they go to by default.
#pragma once

#include <atomic>

#include "platform/Message.h"

// wparam is the file's size on disk (header included), then the body bytes
// processed so far.
inline constexpr unsigned WM_FILE_BEGIN = 1025;
inline constexpr unsigned WM_FILE_PROGRESS = 1026;

// Where progress messages go; 0 until the main window sets it.
extern std::atomic<platform::WindowHandle> MainWindowHandle;
