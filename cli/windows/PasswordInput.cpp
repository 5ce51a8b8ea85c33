#include <windows.h>

#include <cerrno>
#include <string>

#include "cli/PasswordInput.h"
#include "cli/PasswordLine.h"
#include "cli/Signals.h"
#include "platform/File.h"
#include "platform/Secret.h"
#include "platform/Translate.h"
#include "platform/windows/ErrorCode.h"
#include "platform/windows/Utf16.h"

namespace cli {

namespace {

// Far beyond any valid password; bounds what a stray paste costs.
constexpr std::size_t kMaxLine = 4096;

// The console's own input and output, whatever standard input and output are.
class Console {
  public:
    Console()
        : in_(Open(L"CONIN$")), out_(Open(L"CONOUT$")), error_(platform::LastErrorAsErrno()) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() {
        for (const HANDLE handle : {in_, out_}) {
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
            }
        }
    }
    bool IsOpen() const { return in_ != INVALID_HANDLE_VALUE && out_ != INVALID_HANDLE_VALUE; }
    int error() const { return error_; }
    HANDLE in() const { return in_; }

    void Write(const std::string& text) const {
        const std::wstring wide = platform::Widen(text);
        DWORD written = 0;
        // A prompt that cannot be shown still lets the user type.
        WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }

  private:
    static HANDLE Open(const wchar_t* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    }

    HANDLE in_;
    HANDLE out_;
    int error_;
};

// Line input without echo for its lifetime. Ctrl+C still reaches the stop handler.
class NoEcho {
  public:
    explicit NoEcho(HANDLE in) : in_(in) {
        if (!GetConsoleMode(in_, &saved_)) {
            return;
        }
        const DWORD quiet =
            (saved_ | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT};
        active_ = SetConsoleMode(in_, quiet) != 0;
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;
    ~NoEcho() {
        if (active_) {
            SetConsoleMode(in_, saved_);
        }
    }

  private:
    HANDLE in_;
    DWORD saved_ = 0;
    bool active_ = false;
};

// The stop handler runs on a thread of its own: give it a moment to raise the flag
// after Ctrl+C cut a read short.
bool StopArrives() {
    for (int i = 0; i < 20 && !StopFlag().load(); ++i) {
        Sleep(10);
    }
    return StopFlag().load();
}

// The wide copy of an entry is cleared when it goes, like the entry itself.
class WipedOnExit {
  public:
    explicit WipedOnExit(std::wstring& text) : text_(text) {}
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;
    ~WipedOnExit() { platform::Wipe(text_); }

  private:
    std::wstring& text_;
};

LineEnd ReadConsoleLine(HANDLE in, std::string& entry, int& error) {
    std::wstring line;
    // Room for the longest line kept: growing would leave copies behind unwiped.
    line.reserve(kMaxLine + 256);
    const WipedOnExit wiped(line);
    for (;;) {
        wchar_t chunk[256];
        DWORD count = 0;
        if (!ReadConsoleW(in, chunk, 256, &count, nullptr)) {
            if (StopArrives()) {
                return LineEnd::Interrupted;
            }
            error = platform::LastErrorAsErrno();
            return LineEnd::Error;
        }
        if (count == 0) {
            if (StopArrives()) {
                return LineEnd::Interrupted;
            }
            entry = platform::Narrow(line);
            return line.empty() ? LineEnd::Empty : LineEnd::EndOfFile;
        }
        if (line.size() < kMaxLine) {
            line.append(chunk, count);
        }
        platform::Wipe(chunk, sizeof chunk);
        const auto end = line.find(L'\n');
        if (end != std::wstring::npos) {
            line.erase(end);
            if (!line.empty() && line.back() == L'\r') {
                line.pop_back();
            }
            entry = platform::Narrow(line);
            return LineEnd::Newline;
        }
    }
}

}  // namespace

Result<platform::Secret> AskPassword(bool confirm) {
    const Console console;
    if (!console.IsOpen()) {
        return Failure(platform::FormatText(
            platform::TranslateUsage(
                "--ask-password 需要控制台来询问密码（%s）；请改用 --password-file"),
            {platform::ErrorText(console.error())}));
    }
    return AskWith(confirm, [&console](const char* prompt, std::string& entry, int& error) {
        const NoEcho noEcho(console.in());
        console.Write(prompt);
        const LineEnd end = ReadConsoleLine(console.in(), entry, error);
        // The Enter the user typed was not echoed.
        console.Write("\r\n");
        return end;
    });
}

}  // namespace cli
