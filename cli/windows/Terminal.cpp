#include "cli/Terminal.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

namespace cli {

namespace {

HANDLE ConsoleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

bool PrepareProgressTerminal(int fd) {
    // The C runtime's isatty is also true for NUL: only a console has a mode.
    const HANDLE console = ConsoleOf(fd);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) {
        return false;
    }
    // Consoles before Windows 10 refuse it; the bars then use carriage returns only.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    return true;
}

bool TerminalMovesCursor(int fd) {
    DWORD mode = 0;
    return GetConsoleMode(ConsoleOf(fd), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int TerminalWidth(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(ConsoleOf(fd), &info)) {
        // A line wraps at the buffer's width, and the window may show less of it.
        const int width =
            std::min<int>(info.srWindow.Right - info.srWindow.Left + 1, info.dwSize.X);
        if (width > 0) {
            return width;
        }
    }
    return 80;
}

}  // namespace cli
