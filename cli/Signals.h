// SIGINT / SIGTERM / SIGHUP stop the batch at the next block boundary instead of
// killing the process in the middle of a file.
#pragma once

#include <termios.h>

#include <atomic>

namespace cli {

// Raised by the handlers; RunBatch polls it.
const std::atomic<bool>& StopFlag();
// The last stop signal received, 0 when none.
int ReceivedSignal();

// Signals ignored when the program started (nohup, background jobs) stay ignored.
// For a prompt, a blocking read returns EINTR on a stop signal, SIGQUIT stops too
// and SIGTSTP is ignored, so the terminal is never left without echo; otherwise
// interrupted calls restart and SIGQUIT / SIGTSTP act as they did at start.
void InstallStopHandlers(bool forPrompt);

// While armed, a stop signal also puts these terminal settings back on `fd`,
// so a prompt interrupted with echo off never leaves the terminal silent.
void ArmTerminalRestore(int fd, const termios& settings);
void DisarmTerminalRestore();

}  // namespace cli
