#include "platform/Printable.h"

#include <cstddef>
#include <cstdio>

#include "platform/Path.h"

namespace platform {

namespace {

// Length of the well-formed UTF-8 sequence starting at `at` (overlong forms,
// surrogates and code points past U+10FFFF are not), or 0; `codePoint` is its value.
std::size_t Utf8Sequence(const std::string& text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < minimum || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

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
            const std::size_t length = Utf8Sequence(text, at, codePoint);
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
