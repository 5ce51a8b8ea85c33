// Putting a terminal's settings back from the stop-signal handler (POSIX).
#pragma once

#include <termios.h>

namespace cli {

// While armed, a stop signal also puts these terminal settings back on `fd`,
// so a prompt interrupted with echo off never leaves the terminal silent.
void ArmTerminalRestore(int fd, const termios& settings);
void DisarmTerminalRestore();

}  // namespace cli
