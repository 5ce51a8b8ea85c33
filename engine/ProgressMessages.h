// The file job's progress messages, posted to the window its caller names.
#pragma once

// wparam is the file's size on disk (header included), then the body bytes
// processed so far.
inline constexpr unsigned WM_FILE_BEGIN = 1025;
inline constexpr unsigned WM_FILE_PROGRESS = 1026;
