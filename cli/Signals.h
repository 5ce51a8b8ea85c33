// Every signal that ends the program by default and can be caught (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ...; on Windows: Ctrl+C,
// Ctrl+Break and closing the console) stops the batch at the next block boundary
// instead of killing the process in the middle of a file. SIGXFSZ is ignored: a
// file size limit fails the write of that one file.
#pragma once

#include <atomic>

namespace cli {

// Raised by the handlers; RunBatch polls it.
const std::atomic<bool>& StopFlag();
// The last stop signal received, 0 when none.
int ReceivedSignal();

// Signals ignored when the program started (nohup, background jobs) stay ignored.
// `forPrompt` is for the waits before the batch (a password prompt, a password
// file, a FIFO): a blocking open or read returns EINTR on a stop signal and SIGTSTP
// is ignored, so the terminal is never left without echo; otherwise interrupted
// calls restart and SIGTSTP acts as it did at start.
// On Windows the console's control events are handled alike: Ctrl+C counts as
// SIGINT, Ctrl+Break as SIGBREAK, closing the console, logging off and shutting
// down as SIGTERM.
void InstallStopHandlers(bool forPrompt);

}  // namespace cli
