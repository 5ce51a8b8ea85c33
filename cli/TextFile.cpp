/*
 * Turns the raw bytes of a password file or a file list into UTF-8. DecodeText asks LineUnitsOf
 * for a UTF-16 byte-order mark and converts such text unit by unit through FromUtf16 and
 * AppendUtf8. Otherwise it strips a UTF-8 mark, keeps well-formed UTF-8 as it is, and passes any
 * other bytes to the platform's conversion for non-UTF-8 text.
 */
#include "cli/TextFile.h"

#include "platform/Encoding.h"
#include "platform/Utf8.h"

namespace cli {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

// The cast makes bytes of 0x80 and up compare as 0 to 255 instead of as negative chars.
unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// Writes the code point as one to four bytes. For example, 0xE9 is below 0x800, so it becomes 0xC3
// 0xA9.
void AppendUtf8(char32_t code, std::string& out) {
    const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian) {
    // An odd length means the last unit is cut in half, so the whole text is refused.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto unitAt = [&](std::size_t at) -> char32_t {
        const char32_t first = ByteAt(bytes, at);
        const char32_t second = ByteAt(bytes, at + 1);
        // For example, the bytes 0x41 0x00 read little-endian give the unit 0x0041.
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t code = unitAt(at);
        // A low surrogate with no high surrogate before it is refused.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            at += 2;
            // A high surrogate in the last unit reads 0 here, which fails the range check, so a
            // pair cut at the end is refused.
            const char32_t low = at < bytes.size() ? unitAt(at) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // For example, 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code, text);
    }
    return text;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        // Bytes below 0x80 skip the decoder; a length of 0 from the decoder marks a malformed
        // sequence.
        const std::size_t length =
            ByteAt(text, at) < 0x80 ? 1 : platform::Utf8Sequence(text, at, codePoint);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

LineUnits LineUnitsOf(std::string_view start) {
    if (start.starts_with(kLittleEndianMark)) {
        return LineUnits::Utf16LittleEndian;
    }
    if (start.starts_with(kBigEndianMark)) {
        return LineUnits::Utf16BigEndian;
    }
    return LineUnits::Bytes;
}

std::optional<std::string> DecodeText(std::string_view bytes) {
    switch (LineUnitsOf(bytes)) {
        case LineUnits::Utf16LittleEndian:
            return FromUtf16(bytes.substr(kLittleEndianMark.size()), false);
        case LineUnits::Utf16BigEndian:
            return FromUtf16(bytes.substr(kBigEndianMark.size()), true);
        case LineUnits::Bytes:
            break;
    }
    // After a UTF-8 mark, bytes that are not UTF-8 are refused instead of being read in the code
    // page.
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        if (!IsUtf8(bytes)) {
            return std::nullopt;
        }
    }
    if (IsUtf8(bytes)) {
        return std::string(bytes);
    }
    // Text without a mark that is not UTF-8 is read as the system reads it.
    return platform::NonUtf8Text(std::string(bytes));
}

}  // namespace cli
