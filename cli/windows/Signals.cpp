#include "cli/Signals.h"

#include <windows.h>

#include <csignal>

namespace cli {

namespace {

std::atomic<bool> stopFlag{false};
std::atomic<int> receivedSignal{0};

// Runs on a thread of its own that the system starts for each console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            receivedSignal.store(SIGINT);
            break;
        case CTRL_BREAK_EVENT:
            receivedSignal.store(SIGBREAK);
            break;
        default:
            receivedSignal.store(SIGTERM);
            break;
    }
    stopFlag.store(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE;
    }
    // Closing the console, logging off or shutting down ends the process as soon as
    // this returns: wait here while the batch stops at its next block boundary and
    // the program exits (the system allows a few seconds).
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

const std::atomic<bool>& StopFlag() {
    return stopFlag;
}

int ReceivedSignal() {
    return receivedSignal.load();
}

void InstallStopHandlers(bool) {
    // A console read that Ctrl+C cuts short returns at once, so a prompt needs no
    // other handling; the handler is installed once.
    static const bool installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
    static_cast<void>(installed);
}

}  // namespace cli
