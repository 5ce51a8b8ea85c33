#include "cli/Terminal.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

namespace cli {

namespace {

HANDLE ConsoleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Set once the console has shown that it acts on escape sequences.
bool movesCursor = false;

// Some consoles take the virtual-terminal mode and still print sequences as text
// (Wine's does): one that moves the cursor on a reset of colours prints it, and
// the probe's traces are blanked again.
bool ActsOnSequences(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO before{};
    if (!GetConsoleScreenBufferInfo(console, &before)) {
        return false;
    }
    DWORD written = 0;
    constexpr wchar_t kReset[] = L"\x1b[0m";
    WriteConsoleW(console, kReset, 4, &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO after{};
    GetConsoleScreenBufferInfo(console, &after);
    if (after.dwCursorPosition.X == before.dwCursorPosition.X &&
        after.dwCursorPosition.Y == before.dwCursorPosition.Y) {
        return true;
    }
    FillConsoleOutputCharacterW(console, L' ', 4, before.dwCursorPosition, &written);
    SetConsoleCursorPosition(console, before.dwCursorPosition);
    return false;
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
    movesCursor = ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                   SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) &&
                  ActsOnSequences(console);
    return true;
}

bool TerminalMovesCursor(int) {
    return movesCursor;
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
