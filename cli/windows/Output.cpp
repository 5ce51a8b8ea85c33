#include "cli/Output.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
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

}  // namespace

int WriteText(int fd, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        return WriteConsole(handle, text);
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
    return platform::write_all(fd, bytes.data(), bytes.size());
}

}  // namespace cli
