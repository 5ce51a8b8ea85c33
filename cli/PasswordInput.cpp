#include "cli/PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Printable.h"
#include "cli/Signals.h"
#include "engine/Encrypt_file.h"
#include "platform/File.h"

namespace cli {

namespace {

// Far beyond any valid password; bounds what a stray file or stream costs.
constexpr std::size_t kMaxLine = 4096;

void Wipe(std::string& text) {
    // volatile so the clearing is not optimised away.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = 0;
    }
    text.clear();
}

// Empty: the stream ended before its first byte.
enum class LineEnd { Newline, EndOfFile, Empty, Error, Interrupted };

// Reads byte by byte so nothing after the first line is consumed.
LineEnd ReadLine(int fd, std::string& line, int& error, bool stopOnSignal) {
    line.clear();
    bool anything = false;
    for (;;) {
        if (stopOnSignal && StopFlag().load()) {
            return LineEnd::Interrupted;
        }
        char c = 0;
        const ssize_t count = ::read(fd, &c, 1);
        if (count < 0) {
            if (errno == EINTR) {
                if (stopOnSignal && StopFlag().load()) {
                    return LineEnd::Interrupted;
                }
                continue;
            }
            error = errno;
            return LineEnd::Error;
        }
        if (count == 0) {
            return anything ? LineEnd::EndOfFile : LineEnd::Empty;
        }
        anything = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return LineEnd::Newline;
        }
        if (line.size() < kMaxLine) {
            line.push_back(c);
        }
    }
}

void WriteText(int fd, const char* text) {
    platform::write_all(fd, text, std::strlen(text));
}

class Terminal {
  public:
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)), error_(errno) {}
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int fd() const { return fd_; }
    int error() const { return error_; }

  private:
    int fd_;
    int error_;
};

// Echo off for its lifetime; the signal handlers restore the settings too.
class NoEcho {
  public:
    explicit NoEcho(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) {
            return;
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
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

PasswordResult Failure(std::string error) {
    PasswordResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

PasswordResult ReadPasswordFile(const std::string& path) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string name = standardInput ? "standard input" : Quoted(path);
    if (fd < 0) {
        return Failure("can't read the password file " + name + ": " + platform::ErrorText(errno));
    }
    std::string line;
    int error = 0;
    const LineEnd end = ReadLine(fd, line, error, false);
    if (!standardInput) {
        ::close(fd);
    }
    if (end == LineEnd::Error) {
        return Failure("can't read the password file " + name + ": " + platform::ErrorText(error));
    }
    if (end == LineEnd::Empty) {
        // No first line at all, as when the command feeding the pipe failed.
        return Failure("the password file " + name + " is empty");
    }
    PasswordResult result;
    result.password = std::move(line);
    return result;
}

PasswordResult AskPassword(bool confirm) {
    Terminal terminal;
    if (terminal.fd() < 0) {
        return Failure("--ask-password needs a terminal to ask on (" +
                       platform::ErrorText(terminal.error()) + "); use --password-file instead");
    }
    InstallStopHandlers(true);
    PasswordResult result;
    std::string entries[2];
    const char* prompts[2] = {"Password: ", "Repeat password: "};
    const int asks = confirm ? 2 : 1;
    for (int i = 0; i < asks && !result.interrupted && result.error.empty(); ++i) {
        const NoEcho noEcho(terminal.fd());
        WriteText(terminal.fd(), prompts[i]);
        int error = 0;
        const LineEnd end = ReadLine(terminal.fd(), entries[i], error, true);
        // The Enter the user typed was not echoed.
        WriteText(terminal.fd(), "\n");
        if (end == LineEnd::Interrupted) {
            result.interrupted = true;
        } else if (end == LineEnd::Empty) {
            result.error = "no password entered";
        } else if (end == LineEnd::Error) {
            result.error =
                "can't read the password from the terminal: " + platform::ErrorText(error);
        }
    }
    InstallStopHandlers(false);
    if (!result.interrupted && result.error.empty()) {
        if (confirm && entries[0] != entries[1]) {
            result.error = "the two passwords differ";
        } else {
            result.password = entries[0];
        }
    }
    Wipe(entries[0]);
    Wipe(entries[1]);
    return result;
}

std::optional<std::string> CheckPassword(const std::string& password) {
    std::string bytes;
    const PasswordFault fault = HeaderPassword(password, bytes);
    const std::size_t size = bytes.size();
    Wipe(bytes);
    switch (fault) {
        case PasswordFault::NotCp936:
            return "the password has a character that CP936 (GBK) can't express";
        case PasswordFault::Empty:
            return std::string("the password is empty (blanks at its end do not count)");
        case PasswordFault::TooLong:
            return "the password is " + std::to_string(size) + " bytes in CP936; at most " +
                   std::to_string(PASSWORD_SIZE) + " are allowed";
        case PasswordFault::None:
            break;
    }
    return std::nullopt;
}

}  // namespace cli
