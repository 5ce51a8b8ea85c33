/*
 * Holds the window progress messages go to, atomic across threads, zero until set.
 */
#include "engine/ProgressMessages.h"

std::atomic<platform::WindowHandle> MainWindowHandle{0};
