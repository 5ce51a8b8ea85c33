#include "cli/Output.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/File.h"
#include "platform/windows/ErrorCode.h"
#include "platform/windows/Utf16.h"

namespace cli {

namespace {

// Some consoles take no more than 64 KiB in one call.
constexpr std::size_t kConsoleChunk = 8192;

int WriteConsole(HANDLE console, std::string_view text) {
    const std::wstring wide = platform::Widen(std::string(text));
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t count = std::min(wide.size() - at, kConsoleChunk);
        // A surrogate pair stays in one piece.
        if (count > 1 && at + count < wide.size() && wide[at + count - 1] >= 0xD800 &&
            wide[at + count - 1] <= 0xDBFF) {
            --count;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(count), &written,
                           nullptr)) {
            return platform::LastErrorAsErrno();
        }
        if (written == 0) {
            return EIO;
        }
        at += written;
    }
    return 0;
}

bool standardOutputUtf8 = false;

// The code page redirected text goes in: the console's, as cmd's own tools use
// it; 0 for UTF-8 (no console, a UTF-8 console, or standard output kept UTF-8).
UINT RedirectedCodePage(int fd) {
    if (fd == 1 && standardOutputUtf8) {
        return 0;
    }
    const UINT codePage = GetConsoleOutputCP();
    return codePage == CP_UTF8 ? 0 : codePage;
}

// One character (one or two UTF-16 units) in `codePage`, or \uXXXX (\UXXXXXXXX
// beyond the first plane) when the code page has no such character.
std::string InCodePage(const wchar_t* unit, int units, UINT codePage) {
    char bytes[8] = {};
    BOOL missing = FALSE;
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, unit, units, bytes,
                                           sizeof bytes, nullptr, &missing);
    if (length > 0 && !missing) {
        return std::string(bytes, static_cast<std::size_t>(length));
    }
    const char32_t point = units == 2
                               ? 0x10000 + ((static_cast<char32_t>(unit[0]) - 0xD800) << 10) +
                                     (static_cast<char32_t>(unit[1]) - 0xDC00)
                               : static_cast<char32_t>(unit[0]);
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, point > 0xFFFF ? "\\U%08X" : "\\u%04X",
                  static_cast<unsigned>(point));
    return escaped;
}

std::string InCodePage(std::string_view text, UINT codePage) {
    const std::wstring wide = platform::Widen(std::string(text));
    if (wide.empty()) {
        return std::string();
    }
    // The whole text in one call; character by character only when the code page
    // lacks one of them. Four bytes hold any character of any code page.
    std::string bytes(wide.size() * 4, '\0');
    BOOL missing = FALSE;
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           static_cast<int>(wide.size()), bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, &missing);
    if (length > 0 && !missing) {
        bytes.resize(static_cast<std::size_t>(length));
        return bytes;
    }
    bytes.clear();
    for (std::size_t at = 0; at < wide.size();) {
        const int units = wide[at] >= 0xD800 && wide[at] <= 0xDBFF && at + 1 < wide.size() ? 2 : 1;
        bytes += InCodePage(wide.data() + at, units, codePage);
        at += static_cast<std::size_t>(units);
    }
    return bytes;
}

}  // namespace

void KeepStandardOutputUtf8() {
    standardOutputUtf8 = true;
}

int WriteText(int fd, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        return WriteConsole(handle, text);
    }
    const UINT codePage = RedirectedCodePage(fd);
    const std::string converted = codePage == 0 ? std::string() : InCodePage(text, codePage);
    if (codePage != 0) {
        text = converted;
    }
    // Not through the C runtime, whose text mode would read the bytes in the
    // locale's code page (and takes NUL for a console).
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return platform::WriteAllTo(fd, bytes.data(), bytes.size());
}

}  // namespace cli
