/*
 * On Linux any tty can show progress and move the cursor. The width comes from TIOCGWINSZ, or is
 * 80 when that is unknown.
 */
#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

bool PrepareProgressTerminal(int fd) {
    return ::isatty(fd) != 0;
}

bool TerminalMovesCursor(int) {
    return true;
}

int TerminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

}  // namespace cli
