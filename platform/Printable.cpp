#include "platform/Printable.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/Path.h"
#include "platform/Utf8.h"

namespace platform {

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string out;
    ForEachCharacter(text, [&](std::string_view bytes, std::optional<char32_t> c) {
        // On Windows the backslash separates names and is shown as it is.
        if (c == U'\\' && !IsPathSeparator('\\')) {
            out += "\\\\";
        } else if (const char* escape = c ? ShortEscape(*c) : nullptr) {
            out += escape;
        } else if (!c || IsControl(*c)) {
            // A byte that is not UTF-8, or a control such as CSI (U+009B), byte by byte.
            for (const char byte : bytes) {
                AppendEscape(out, static_cast<unsigned char>(byte));
            }
        } else {
            out += bytes;
        }
    });
    return out;
}

const char* ShortEscape(char32_t codePoint) {
    return codePoint == U'\n'   ? "\\n"
           : codePoint == U'\r' ? "\\r"
           : codePoint == U'\t' ? "\\t"
                                : nullptr;
}

std::string Quoted(const std::string& text) {
    // Appended piece by piece: "'" + ... trips a false -Wrestrict in GCC 12.
    std::string quoted = "'";
    quoted += Printable(text);
    quoted += '\'';
    return quoted;
}

}  // namespace platform
