// Conversion between the program's UTF-8 text and CP936 (GBK), the encoding of
// passwords inside a protected file's header, and of text in the system's own
// code page.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Empty when the text is not valid UTF-8 or has a character CP936 cannot express.
std::optional<std::string> Utf8ToCp936(const std::string& text);

// Text that is not UTF-8, as the system reads it: on Windows in its ANSI code page
// (GBK on a Chinese system), as UTF-8, empty when a byte sequence has no character
// there; on Linux, whose names are bytes, the bytes as they are.
std::optional<std::string> NonUtf8Text(const std::string& bytes);

}  // namespace platform
