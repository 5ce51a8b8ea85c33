#include "cli/Printable.h"

#include <cstdio>

#include "platform/Path.h"

namespace cli {

std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // On Windows the backslash separates names and is shown as it is.
        if (c == '\\' && !platform::IsPathSeparator(c)) {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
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

}  // namespace cli
