/*
 * Asks for a password on the controlling terminal (/dev/tty), so it works even when standard input
 * is a pipe or a file. Terminal owns the opened descriptor and keeps the errno that open left.
 * NoEcho turns echo off for one read. AskPassword opens the terminal once and gives AskWith a
 * callback. For each prompt, that callback silences echo, writes the prompt, reads one line and
 * then writes the newline that the unechoed Enter did not show.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Output.h"
#include "cli/PasswordInput.h"
#include "cli/PasswordLine.h"
#include "cli/linux/TerminalRestore.h"
#include "platform/File.h"
#include "platform/Translate.h"

namespace cli {

namespace {

class Terminal {
  public:
    // errno is read straight after open, and it only means something when fd_ is negative.
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)), error_(errno) {}
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Fd() const { return fd_; }
    int Error() const { return error_; }

  private:
    int fd_;
    int error_;
};

// Echo off for its lifetime; the signal handlers restore the settings too.
class NoEcho {
  public:
    explicit NoEcho(int fd) : fd_(fd) {
        // When the settings cannot be read, echo stays as it is and the destructor does nothing.
        if (::tcgetattr(fd_, &saved_) != 0) {
            return;
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        // The restore is armed before echo goes off, so a stop signal that arrives just after
        // tcsetattr still puts the saved settings back. If the change fails, the restore is
        // disarmed again.
        ArmTerminalRestore(fd_, saved_);
        active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        if (!active_) {
            DisarmTerminalRestore();
        }
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;
    ~NoEcho() {
        if (active_) {
            ::tcsetattr(fd_, TCSANOW, &saved_);
            DisarmTerminalRestore();
        }
    }

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

Result<platform::Secret> AskPassword(bool confirm) {
    Terminal terminal;
    if (terminal.Fd() < 0) {
        return Failure(platform::FormatText(
            platform::TranslateUsage(
                "--ask-password 需要终端来询问密码（%s）；请改用 --password-file"),
            {platform::ErrorText(terminal.Error())}));
    }
    return AskWith(confirm, [&terminal](const char* prompt, std::string& entry, int& error) {
        const NoEcho noEcho(terminal.Fd());
        // A prompt that cannot be shown still lets the user type.
        WriteText(terminal.Fd(), prompt);
        const LineEnd end = ReadLine(DescriptorReader(terminal.Fd()), entry, error, true);
        // The Enter the user typed was not echoed.
        WriteText(terminal.Fd(), "\n");
        return end;
    });
}

}  // namespace cli
