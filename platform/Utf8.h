// Reading UTF-8 one character at a time, for the checks that tell text from bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// Length of the well-formed UTF-8 sequence starting at `at` (overlong forms,
// surrogates and code points past U+10FFFF are not), or 0; `codePoint` is its value.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint);

// A control character: C0, DEL or C1 (U+0080..U+009F), which can drive a terminal.
constexpr bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Calls `visit(bytes, codePoint)` for each character of `text` in order: the bytes of
// a well-formed UTF-8 character with its code point, or a single byte that is not
// part of one with none.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit&& visit) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = static_cast<unsigned char>(text[at]);
        const std::size_t length = codePoint < 0x80 ? 1 : Utf8Sequence(text, at, codePoint);
        if (length == 0) {
            visit(text.substr(at, 1), std::optional<char32_t>());
            ++at;
        } else {
            visit(text.substr(at, length), std::optional<char32_t>(codePoint));
            at += length;
        }
    }
}

}  // namespace platform
