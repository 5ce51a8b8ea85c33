// Reading UTF-8 one character at a time, for the checks that tell text from bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Length of the well-formed UTF-8 sequence starting at `at` (overlong forms,
// surrogates and code points past U+10FFFF are not), or 0; `codePoint` is its value.
std::size_t utf8_sequence(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace platform
