#include "cli/Terminal.h"

#include <io.h>
#include <windows.h>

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
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int TerminalWidth(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(ConsoleOf(fd), &info)) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0) {
            return width;
        }
    }
    return 80;
}

}  // namespace cli
