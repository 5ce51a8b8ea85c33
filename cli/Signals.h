// SIGINT / SIGTERM / SIGHUP (on Windows: Ctrl+C, Ctrl+Break and closing the console)
// stop the batch at the next block boundary instead of killing the process in the
// middle of a file.
#pragma once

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
// On Windows the console's control events are handled alike: Ctrl+C counts as
// SIGINT, Ctrl+Break as SIGBREAK, closing the console, logging off and shutting
// down as SIGTERM.
void InstallStopHandlers(bool forPrompt);

}  // namespace cli
