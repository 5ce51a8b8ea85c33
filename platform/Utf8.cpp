/*
 * Decodes one multi-byte UTF-8 sequence, returning 0 to reject it.
 */
#include "platform/Utf8.h"

namespace platform {

std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // Requires at < text.size(), because the lead byte is read without a check.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    // Leads C0, C1 and F5 and above are excluded, since they can only start overlong or
    // out-of-range forms.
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
    // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong; ED A0 80 is the surrogate
    // D800; F4 90 80 80 is 0x110000, past the maximum.
    return codePoint < minimum || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

}  // namespace platform
