#include "cli/Signals.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include "cli/linux/TerminalRestore.h"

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

// Every signal that ends the program by default and may be caught, except the
// faults a program raises on itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS): each ends it as Ctrl-C does.
std::vector<int> StopSignals() {
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

void InstallStopHandlers(bool forPrompt) {
    static const std::vector<int> stopSignals = StopSignals();
    static bool saved = false;
    static struct sigaction original[NSIG] = {};
    if (!saved) {
        for (const int signal : stopSignals) {
            ::sigaction(signal, nullptr, &original[signal]);
        }
        ::sigaction(SIGTSTP, nullptr, &original[SIGTSTP]);
        saved = true;
    }

    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    // Before the batch nothing restarts, so a wait for a password or a pipe ends at once.
    stop.sa_flags = forPrompt ? 0 : SA_RESTART;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);

    for (const int signal : stopSignals) {
        if (original[signal].sa_handler != SIG_IGN) {
            ::sigaction(signal, &stop, nullptr);
        }
    }
    if (original[SIGTSTP].sa_handler != SIG_IGN) {
        ::sigaction(SIGTSTP, forPrompt ? &ignore : &original[SIGTSTP], nullptr);
    }
    // A file size limit is a write failure of that one file (EFBIG), not the end.
    ::sigaction(SIGXFSZ, &ignore, nullptr);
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
