#include "platform/Printable.h"

#include <cstddef>
#include <cstdio>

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
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = utf8_sequence(text, at, codePoint);
            if (length == 0 || codePoint <= 0x9F) {
                // A byte that is not UTF-8, or a C1 control such as CSI (U+009B).
                const std::size_t escaped = length == 0 ? 1 : length;
                for (std::size_t i = 0; i < escaped; ++i) {
                    AppendEscape(out, static_cast<unsigned char>(text[at + i]));
                }
                at += escaped;
            } else {
                out.append(text, at, length);
                at += length;
            }
            continue;
        }
        // On Windows the backslash separates names and is shown as it is.
        if (c == '\\' && !IsPathSeparator(c)) {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, byte);
        } else {
            out += c;
        }
        ++at;
    }
    return out;
}

std::string Quoted(const std::string& text) {
    // Appended piece by piece: "'" + ... trips a false -Wrestrict in GCC 12.
    std::string quoted = "'";
    quoted += Printable(text);
    quoted += '\'';
    return quoted;
}

}  // namespace platform
