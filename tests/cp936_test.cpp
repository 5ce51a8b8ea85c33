// The password's CP936 form, checked against Windows' own table of code page 936
// (platform/cp936/windows-cp936.tar.xz), on every platform the program runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds the UTF-8 bytes of a BMP code point in one, two or three bytes. For example, U+20AC gives
// E2 82 AC: 0x20AC >> 12 is 2, giving 0xE2; bits 6 to 11 are 0x02, giving 0x82; the low six bits
// are 0x2C, giving 0xAC. The caller never passes a value above 0xFFFF, so there is no four-byte
// branch.
std::string Utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// Renders bytes as upper-case hex, two digits each, so "\x80" becomes "80". The cast to unsigned
// char keeps bytes above 0x7F from being formatted as negative values. The three-character buffer
// holds the two digits and the NUL.
std::string Hex(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(byte));
        text += pair;
    }
    return text;
}

// Code point -> bytes (hexadecimal) of every code point Windows encodes.
std::map<char32_t, std::string> WindowsTable() {
    // If the file can't be opened, the loop reads nothing and the map stays empty, which the size
    // assertion in the test then reports.
    std::ifstream in(testing_support::FsPath(QUORVEL_CP936_TABLE));
    std::map<char32_t, std::string> table;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string code;
        std::string bytes;
        // Each line holds the code point in hex, then its CP936 bytes written as hex.
        fields >> code >> bytes;
        // std::stoul throws on a line with no hex number, and gtest reports that as a failure. A
        // repeated code point keeps the bytes from its last line.
        table[static_cast<char32_t>(std::stoul(code, nullptr, 16))] = bytes;
    }
    return table;
}

// Both sides are reduced to a hex string or "refused". A code point absent from the table
// therefore matches only a conversion that returned nothing, and the two cases can be compared
// with one string test.
TEST(Cp936, EveryBmpCodePointConvertsExactlyAsWindowsConvertsIt) {
    const auto table = WindowsTable();
    // 21,886 GBK characters with ASCII and the euro sign, and the 2,150 private-use ones.
    ASSERT_EQ(table.size(), 24070u) << QUORVEL_CP936_TABLE;
    std::size_t checked = 0;
    std::size_t differences = 0;
    std::string shown;
    // The counter is a char32_t, so the loop ends cleanly when it reaches 0x10000 rather than
    // wrapping around.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Surrogates are halves of characters beyond the BMP, no characters of their own.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        ++checked;
        const auto converted = platform::Utf8ToCp936(Utf8Of(c));
        const auto expected = table.find(c);
        const std::string got = converted ? Hex(*converted) : "refused";
        const std::string want = expected != table.end() ? expected->second : "refused";
        if (got != want) {
            ++differences;
            // Only the first 20 differences go into the failure message, which keeps it readable,
            // while the count still covers all of them.
            if (differences <= 20) {
                char line[64];
                // The 64-byte buffer fits "U+XXXX: " and two short hex strings; snprintf cuts
                // anything longer instead of overflowing.
                std::snprintf(line, sizeof line, "U+%04X: %s, Windows: %s\n",
                              static_cast<unsigned>(c), got.c_str(), want.c_str());
                shown += line;
            }
        }
    }
    // 65,536 BMP values minus the 2,048 surrogates from D800 to DFFF gives 63,488.
    EXPECT_EQ(checked, 63488u);
    EXPECT_EQ(differences, 0u) << shown;
}

struct TextCase {
    const char* name;
    std::string text;
    std::optional<std::string> bytes;
};

TEST(Cp936, TextsConvertWholeOrNotAtAll) {
    // Every row is whole-text: a single refused character anywhere refuses all of it, as "refused
    // after private use" checks after a convertible U+E000. U+E865 is the code point just past
    // U+E864, the last private-use one converted in these rows.
    const TextCase cases[] = {
        {"ASCII", "abc 123", "abc 123"},
        {"Chinese", "密码", "\xC3\xDC\xC2\xEB"},
        {"private use between others", "a\uE000密\uE864b",
         "a\xAA\xA1\xC3\xDC\xFE\xA0"
         "b"},
        {"private use alone", "\uF8F5", "\xFF"},
        {"euro sign", "€", "\x80"},
        {"empty", "", ""},
        // Windows would give "A" with best fit; a look-alike is never taken.
        {"best fit refused", "\u00C0", std::nullopt},
        {"private use next to the area", "\uE865", std::nullopt},
        {"beyond the BMP", "\U0001F600", std::nullopt},
        {"not UTF-8", "\xFF", std::nullopt},
        {"cut-off private use", "\xEE\x80", std::nullopt},
        {"refused after private use", "\uE000\u00C0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto converted = platform::Utf8ToCp936(c.text);
        // An ASSERT inside the loop ends the whole test rather than only this row, so *c.bytes
        // below is only read when both sides hold a value.
        ASSERT_EQ(converted.has_value(), c.bytes.has_value());
        if (converted) {
            // Both sides are compared as hex so that a failure prints readable bytes.
            EXPECT_EQ(Hex(*converted), Hex(*c.bytes));
        }
    }
}

}  // namespace
