// Text from the command line or a file system shown on exactly one line.
#pragma once

#include <string>

namespace cli {

// Control characters become escapes (\n, \r, \t, \xNN) and a backslash becomes
// two (on Linux; on Windows it is the separator and stays one), so no two texts
// look alike; everything else, UTF-8 or not, is kept as it is.
std::string Printable(const std::string& text);

// Printable text in single quotes, for user text inside a message.
std::string Quoted(const std::string& text);

}  // namespace cli
