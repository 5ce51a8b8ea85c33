#include "cli/Signals.h"

#include <cerrno>
#include <csignal>

#include "cli/TerminalRestore.h"

namespace cli {

namespace {

std::atomic<bool> stopFlag{false};
std::atomic<int> receivedSignal{0};
std::atomic<bool> terminalArmed{false};
int terminalFd = -1;
termios terminalSettings{};

// The handler may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
    const int savedErrno = errno;
    receivedSignal.store(signal);
    stopFlag.store(true);
    if (terminalArmed.load()) {
        // tcsetattr is async-signal-safe.
        ::tcsetattr(terminalFd, TCSANOW, &terminalSettings);
    }
    errno = savedErrno;
}

}  // namespace

const std::atomic<bool>& StopFlag() {
    return stopFlag;
}

int ReceivedSignal() {
    return receivedSignal.load();
}

void InstallStopHandlers(bool forPrompt) {
    static bool saved = false;
    static struct sigaction original[NSIG] = {};
    constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
    if (!saved) {
        for (const int signal : kHandled) {
            ::sigaction(signal, nullptr, &original[signal]);
        }
        saved = true;
    }

    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = forPrompt ? 0 : SA_RESTART;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);

    for (const int signal : kHandled) {
        if (original[signal].sa_handler == SIG_IGN) {
            continue;
        }
        if (signal == SIGTSTP) {
            ::sigaction(signal, forPrompt ? &ignore : &original[signal], nullptr);
        } else if (signal == SIGQUIT && !forPrompt) {
            ::sigaction(signal, &original[signal], nullptr);
        } else {
            ::sigaction(signal, &stop, nullptr);
        }
    }
}

void ArmTerminalRestore(int fd, const termios& settings) {
    terminalFd = fd;
    terminalSettings = settings;
    terminalArmed.store(true);
}

void DisarmTerminalRestore() {
    terminalArmed.store(false);
}

}  // namespace cli
