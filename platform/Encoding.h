// Conversion between the program's UTF-8 text and CP936 (GBK), the encoding of
// passwords inside a protected file's header.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Empty when the text is not valid UTF-8 or has a character CP936 cannot express.
std::optional<std::string> utf8_to_cp936(const std::string& text);

}  // namespace platform
