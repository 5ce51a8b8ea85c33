#include "cli/PasswordInput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/PasswordLine.h"
#include "cli/Printable.h"
#include "cli/Signals.h"
#include "cli/TextFile.h"
#include "engine/FileFormat.h"
#include "platform/Encoding.h"
#include "platform/File.h"
#include "platform/Translate.h"
#include "platform/Utf8.h"

namespace cli {

namespace {

using platform::FormatText;
using platform::TranslateUsage;

// Far beyond any valid password; bounds what a stray file or stream costs.
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kBlock = 4096;

// Far past any password: the line is not read to its end.
std::string TooLongText(const std::string& what, std::size_t bytes) {
    return FormatText(TranslateUsage("%s 在前 %s 字节内没有行尾；密码最多 %s 字节"),
                      {what, std::to_string(bytes), std::to_string(PASSWORD_SIZE)});
}

}  // namespace

ByteReader DescriptorReader(int fd) {
    return [fd](char& c, int& error) -> long {
        const auto count = ::read(fd, &c, 1);
        if (count < 0) {
            error = errno;
        }
        return count;
    };
}

namespace {

// Tells from the bytes so far (`start`, up to the cap), the byte before and the byte
// just read, and how many were read in all, whether that byte ends the line.
using LineEndTest =
    std::function<bool(const std::string& start, char previous, char current, std::size_t total)>;

// Reads up to and with the byte that ends the line, at most `cap` bytes.
LineEnd ReadBytesOfLine(const ByteReader& read, std::string& bytes, int& error, bool stopOnSignal,
                        std::size_t cap, const LineEndTest& endsLine) {
    // Room for all it may hold at once: growing would leave copies behind unwiped.
    bytes.clear();
    bytes.reserve(cap);
    std::size_t total = 0;
    char previous = 0;
    for (;;) {
        if (stopOnSignal && StopFlag().load()) {
            return LineEnd::Interrupted;
        }
        char c = 0;
        const long count = read(c, error);
        if (count < 0) {
            if (error == EINTR) {
                if (stopOnSignal && StopFlag().load()) {
                    return LineEnd::Interrupted;
                }
                continue;
            }
            return LineEnd::Error;
        }
        if (count == 0) {
            return total > 0 ? LineEnd::EndOfFile : LineEnd::Empty;
        }
        // No password is that long: the rest is not read, however long it is.
        if (++total > cap) {
            return LineEnd::TooLong;
        }
        bytes.push_back(c);
        if (endsLine(bytes, previous, c, total)) {
            return LineEnd::Newline;
        }
        previous = c;
    }
}

// Drops the line end, "\n" or "\r\n".
void CutLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
}

}  // namespace

LineEnd ReadLine(const ByteReader& read, std::string& line, int& error, bool stopOnSignal) {
    const LineEnd end =
        ReadBytesOfLine(read, line, error, stopOnSignal, kMaxLine + 1,
                        [](const std::string&, char, char c, std::size_t) { return c == '\n'; });
    CutLineEnd(line);
    return end;
}

UsageError Failure(std::string message) {
    return UsageError{std::move(message), false};
}

UsageError Interruption() {
    return UsageError{.Message = {}, .SuggestHelp = false, .Interrupted = true};
}

Result<platform::Secret> AskWith(bool confirm, const PromptReader& ask) {
    InstallStopHandlers(true);
    std::optional<UsageError> failure;
    std::string entries[2];
    const char* prompts[2] = {TranslateUsage("密码: "), TranslateUsage("再次输入密码: ")};
    const int asks = confirm ? 2 : 1;
    for (int i = 0; i < asks && !failure; ++i) {
        int error = 0;
        const LineEnd end = ask(prompts[i], entries[i], error);
        if (end == LineEnd::Interrupted) {
            failure = Interruption();
        } else if (end == LineEnd::Empty) {
            failure = Failure(TranslateUsage("没有输入密码"));
        } else if (end == LineEnd::Error) {
            failure = Failure(
                FormatText(TranslateUsage("无法从终端读取密码：%s"), {platform::ErrorText(error)}));
        } else if (end == LineEnd::TooLong) {
            failure = Failure(TooLongText(TranslateUsage("输入的密码"), kMaxLine + 1));
        }
    }
    InstallStopHandlers(false);
    if (!failure && confirm && entries[0] != entries[1]) {
        failure = Failure(TranslateUsage("两次输入的密码不同"));
    }
    platform::Wipe(entries[1]);
    if (failure) {
        platform::Wipe(entries[0]);
        return std::move(*failure);
    }
    return platform::Secret(std::move(entries[0]));
}

Result<platform::Secret> ReadPasswordFile(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? TranslateUsage("标准输入") : Quoted(path);
    const auto cannotRead = [&name](int error) {
        return Failure(FormatText(TranslateUsage("无法读取密码文件 %s：%s"),
                                  {name, platform::ErrorText(error)}));
    };
    platform::File file;
    // A pipe or FIFO may keep us waiting for its writer: a stop signal ends the wait.
    if (const int error = standardInput ? 0 : file.OpenForStreaming(path); error == EINTR) {
        return Interruption();
    } else if (error != 0) {
        return cannotRead(error);
    }
    // Read in blocks; whatever follows the first line is never used.
    std::string block(kBlock, '\0');
    std::size_t held = 0;
    std::size_t next = 0;
    const ByteReader read = [&](char& c, int& error) -> long {
        if (next == held) {
            next = 0;
            error = standardInput ? platform::ReadSomeFrom(STDIN_FILENO, block.data(), kBlock, held)
                                  : file.ReadSome(block.data(), kBlock, held);
            if (error != 0) {
                return -1;
            }
            if (held == 0) {
                return 0;
            }
        }
        c = block[next++];
        return 1;
    };
    // A UTF-16 file's lines end in the unit U+000A, which its byte-order mark tells.
    const auto endsLine = [](const std::string& start, char previous, char c, std::size_t total) {
        switch (LineUnitsOf(start)) {
            case LineUnits::Utf16LittleEndian:
                return total % 2 == 0 && previous == '\n' && c == '\0';
            case LineUnits::Utf16BigEndian:
                return total % 2 == 0 && previous == '\0' && c == '\n';
            case LineUnits::Bytes:
                break;
        }
        return c == '\n';
    };
    std::string bytes;
    int error = 0;
    // Room for a byte-order mark and kMaxLine UTF-16 units.
    constexpr std::size_t kFileCap = 2 * kMaxLine + 2;
    const LineEnd end = ReadBytesOfLine(read, bytes, error, true, kFileCap, endsLine);
    platform::Wipe(block);
    if (end == LineEnd::Interrupted) {
        platform::Wipe(bytes);
        return Interruption();
    }
    if (end == LineEnd::TooLong) {
        platform::Wipe(bytes);
        return Failure(TooLongText(FormatText(TranslateUsage("密码文件 %s"), {name}), kFileCap));
    }
    if (end == LineEnd::Error) {
        platform::Wipe(bytes);
        return cannotRead(error);
    }
    if (end == LineEnd::Empty) {
        // No first line at all, as when the command feeding the pipe failed.
        return Failure(FormatText(TranslateUsage("密码文件 %s 是空的"), {name}));
    }
    auto line = DecodeText(bytes);
    platform::Wipe(bytes);
    // Linux keeps bytes that are not UTF-8 as they are: no password is made of them.
    if (!line || !IsUtf8(*line)) {
        if (line) {
            platform::Wipe(*line);
        }
        return Failure(FormatText(TranslateUsage("无法识别密码文件 %s 的编码%s"),
                                  {name, platform::TranslateUsage(kEncodingsRead)}));
    }
    CutLineEnd(*line);
    return platform::Secret(std::move(*line));
}

namespace {

// The first character of `text` CP936 cannot express, shown so the user finds it:
// 'ñ' (U+00F1); a control character by its number only, a stray byte as \xFF.
std::string FirstCharacterOutsideCp936(const std::string& text) {
    std::string shown;
    platform::ForEachCharacter(text, [&shown](std::string_view bytes,
                                              std::optional<char32_t> codePoint) {
        if (!shown.empty()) {
            return;
        }
        char number[16];
        if (!codePoint) {
            std::snprintf(number, sizeof number, "\\x%02X", static_cast<unsigned char>(bytes[0]));
            shown = number;
        } else if (!platform::Utf8ToCp936(std::string(bytes))) {
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(*codePoint));
            if (platform::IsControl(*codePoint)) {
                shown = number;
            } else {
                shown.append("'").append(bytes).append("' (").append(number).append(")");
            }
        }
    });
    return shown;
}

}  // namespace

Result<Done> CheckPassword(const platform::Secret& password) {
    // Passwords are compared only up to a NUL: the rest would protect nothing.
    if (password.Text().find('\0') != std::string::npos) {
        return Failure(TranslateUsage("密码含有 NUL 字节"));
    }
    platform::Secret bytes;
    const PasswordFault fault = HeaderPassword(password.Text(), bytes);
    const std::size_t size = bytes.Text().size();
    switch (fault) {
        case PasswordFault::NotCp936:
            return Failure(FormatText(
                TranslateUsage("密码中的 %s 无法用 GBK 编码表示。受保护文件沿用原 Windows "
                               "程序的格式，以 GBK（CP936）编码保存密码，最多 %s 字节，所以"
                               "密码只能含有 GBK 有的字符：ASCII 字母、数字和大多数标点（各占 "
                               "1 字节），以及汉字和全角符号（各占 2 字节）"),
                {FirstCharacterOutsideCp936(password.Text()), std::to_string(PASSWORD_SIZE)}));
        case PasswordFault::Empty:
            return Failure(TranslateUsage("密码为空（末尾的空白不算）"));
        case PasswordFault::TooLong:
            return Failure(FormatText(
                TranslateUsage("密码在 GBK（CP936）编码下为 %s 字节，最多允许 %s 字节：受保护"
                               "文件沿用原 Windows 程序的格式，以 GBK 编码保存密码。ASCII 字母、"
                               "数字和标点各占 1 字节，汉字和全角符号各占 2 字节"),
                {std::to_string(size), std::to_string(PASSWORD_SIZE)}));
        case PasswordFault::None:
            break;
    }
    return Done{};
}

}  // namespace cli
