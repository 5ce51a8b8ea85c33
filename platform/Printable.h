// Text from the command line or a file system shown on exactly one line, on
// standard output and in the trace log alike.
#pragma once

#include <string>

namespace platform {

// Control characters (C0, DEL and the C1 range U+0080..U+009F) become escapes
// (\n, \r, \t, \xNN for each byte), bytes that are not UTF-8 become \xNN, and a
// backslash becomes two (on Linux; on Windows it is the separator and stays one);
// so no two texts look alike and none can drive a terminal. Valid UTF-8 other
// than that is kept as it is.
std::string Printable(const std::string& text);

// The two-character escape of a line feed, carriage return or tab ("\\n", "\\r",
// "\\t"), which every escaping of text shares; null for any other character.
const char* ShortEscape(char32_t codePoint);

// Printable text in single quotes, for user text inside a message.
std::string Quoted(const std::string& text);

}  // namespace platform
