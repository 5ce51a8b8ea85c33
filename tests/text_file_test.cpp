// Password files and file lists as editors and system tools write them: byte-order
// marks, UTF-16, CRLF line ends and, on Windows, the ANSI code page (run there
// with a Chinese system locale, so that is GBK).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/FileList.h"
#include "cli/PasswordInput.h"
#include "cli/TextFile.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::kOnWindows;

// "报告" in GBK, as `dir /b` writes it on a Chinese Windows.
const std::string kGbkReport = "\xB1\xA8\xB8\xE6";

// Writes the byte-order mark, then each 16-bit unit in the chosen byte order; for example, u"a"
// little-endian gives FF FE 61 00. A character outside the BMP is already two units in a
// u16string, so it becomes a pair.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A text of nullopt means DecodeText must refuse the bytes.
struct TextCase {
    const char* what;
    std::string bytes;
    std::optional<std::string> text;
};

TEST(TextFile, OneDecoderForEveryWayAUserWritesText) {
    // The ANSI code page case differs by platform: on Windows the GBK bytes must decode to UTF-8,
    // and elsewhere they must come back unchanged.
    const TextCase cases[] = {
        {"UTF-8", "报告.txt\n", "报告.txt\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF报告.txt\r\n", "报告.txt\r\n"},
        {"UTF-16 LE", Utf16(u"报告.txt\r\n上", false), "报告.txt\r\n上"},
        {"UTF-16 BE", Utf16(u"报告.txt\r\n😀", true), "报告.txt\r\n😀"},
        {"UTF-16 of the mark only", Utf16(u"", false), ""},
        {"UTF-16 cut in a unit", Utf16(u"ab", false) + "c", std::nullopt},
        {"UTF-16 with a lone surrogate",
         Utf16(u"a\xD800"
               u"b",
               true),
         std::nullopt},
        {"UTF-16 cut in a pair", Utf16(u"a\xD83D", false), std::nullopt},
        {"a UTF-8 mark before bytes that are not UTF-8", "\xEF\xBB\xBF" + kGbkReport, std::nullopt},
        {"the ANSI code page", kGbkReport + ".txt",
         kOnWindows ? std::optional<std::string>("报告.txt") : kGbkReport + ".txt"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::DecodeText(c.bytes), c.text);
    }
    EXPECT_TRUE(cli::IsUtf8("报告 😀"));
    // IsUtf8 must refuse each of these short byte sequences, and the failing one is printed.
    for (const char* notUtf8 : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x8A"}) {
        EXPECT_FALSE(cli::IsUtf8(notUtf8)) << testing::PrintToString(notUtf8);
    }
}

class TextFileReadTest : public testing_support::ScratchDirTest {};

TEST_F(TextFileReadTest, PasswordFilesFromNotepadAndEditors) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> password;
    };
    // Every refused case must give this same message, naming the file's path.
    const std::string notUnderstood =
        "the encoding of the password file '" + Path("pw") +
        "' is not understood (write it as UTF-8, or as UTF-16 with a byte-order mark)";
    // A password is the first line without its line end. In little-endian UTF-16, "上" begins with
    // the byte 0A, so the file must be decoded before it is split at line ends.
    const Case cases[] = {
        {"UTF-8, CRLF", "密码 pw\r\nnext line\r\n", "密码 pw"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF密码\n", "密码"},
        {"UTF-16 LE, a unit holding the byte 0A first", Utf16(u"上密\r\nnext", false), "上密"},
        {"UTF-16 BE without a line end", Utf16(u"密码", true), "密码"},
        {"GBK", kGbkReport + "\r\n",
         kOnWindows ? std::optional<std::string>("报告") : std::nullopt},
        {"UTF-16 cut in a unit", Utf16(u"pw", false) + "x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(Path("pw"), c.bytes);
        const auto result = cli::ReadPasswordFile(Path("pw"));
        // Success must match whether a password is expected, before either side is read.
        ASSERT_EQ(static_cast<bool>(result), c.password.has_value());
        if (c.password) {
            EXPECT_EQ(result->Text(), *c.password);
        } else {
            EXPECT_EQ(result.Error().Message, notUnderstood);
        }
    }
}

TEST_F(TextFileReadTest, FileListsFromDirAndNotepad) {
    struct Case {
        const char* what;
        std::string bytes;
        char separator;
        std::vector<std::string> names;
    };
    // Empty lines are dropped, as the final "\r\n\r\n" shows. A CR is removed only when it comes
    // right before a '\n' separator, so it stays inside a line and stays when '\0' is the
    // separator.
    const Case cases[] = {
        {"dir /b, CRLF", "a.txt\r\nsub\\b.txt\r\n\r\n", '\n', {"a.txt", "sub\\b.txt"}},
        {"a CR inside a line stays", "a\rb\n", '\n', {"a\rb"}},
        {"-0 keeps a final CR", std::string("c\r\0", 3), '\0', {"c\r"}},
        {"UTF-16 LE from Notepad",
         Utf16(u"报告.txt\r\n文档.doc\r\n", false),
         '\n',
         {"报告.txt", "文档.doc"}},
        {"UTF-8 with a mark", "\xEF\xBB\xBF报告.txt\n", '\n', {"报告.txt"}},
        // Linux names are bytes: kept as they are.
        {"dir /b in the ANSI code page",
         kGbkReport + ".txt\r\n",
         '\n',
         {kOnWindows ? "报告.txt" : kGbkReport + ".txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(Path("list"), c.bytes);
        const auto names = cli::ReadNameList(Path("list"), c.separator);
        ASSERT_TRUE(names);
        EXPECT_EQ(*names, c.names);
    }
    // Big-endian UTF-16 followed by a stray odd byte must make the whole list fail.
    testing_support::WriteFileBytes(Path("list"), Utf16(u"a", true) + "b");
    const auto names = cli::ReadNameList(Path("list"), '\n');
    ASSERT_FALSE(names);
    EXPECT_EQ(names.Error().Message,
              "the encoding of the file list '" + Path("list") +
                  "' is not understood (write it as UTF-8, or as UTF-16 with a byte-order mark)");
}

}  // namespace
