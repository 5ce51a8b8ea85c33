// What quorvel-cli reads from its command line and shows: its help for each
// system, the Windows command line's split, names one line each as the user's
// system spells them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/Printable.h"
#include "platform/Translate.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::kOnWindows;

TEST(Printable, EscapesControlsAndKeepsTheSystemsSeparator) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"sub\\d.txt", kOnWindows ? "sub\\d.txt" : "sub\\\\d.txt"},
        {"C:\\a\\报告.txt", kOnWindows ? "C:\\a\\报告.txt" : "C:\\\\a\\\\报告.txt"},
        {"a\nb\tc\r", "a\\nb\\tc\\r"},
        {"esc\x1b[2J", "esc\\x1b[2J"},
        {"sub/d.txt", "sub/d.txt"},
        // C1 controls (CSI is U+009B) drive terminals as ESC [ does.
        {"a\xc2\x9b"
         "31mb",
         "a\\xc2\\x9b31mb"},
        {"del\x7f", "del\\x7f"},
        // Bytes that are not UTF-8: stray, cut short, overlong, a surrogate.
        {"\xff\xfe.bin", "\\xff\\xfe.bin"},
        {"cut\xe4\xb8", "cut\\xe4\\xb8"},
        {"over\xc0\xaf", "over\\xc0\\xaf"},
        {"half\xed\xa0\x80", "half\\xed\\xa0\\x80"},
        // UTF-8 from U+00A0 on stays as it is.
        {"报告\u00a0é😀.txt", "报告\u00a0é😀.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::Printable(c.text), c.shown) << c.text;
    }
}

TEST(HelpText, EachSystemsTextSpeaksOfItsOwnThings) {
    const std::string windows = cli::HelpText(cli::HelpSystem::Windows);
    const std::string linux = cli::HelpText(cli::HelpSystem::Linux);
    const std::regex signal("SIG[A-Z]+|signal|128\\+N|setuid|permission bits|-print0");
    const std::regex drive("\\b[A-Za-z]:[\\\\/]|%[A-Z]+%|Ctrl\\+Break|attrib");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(windows, found, signal)) << found.str();
    EXPECT_FALSE(std::regex_search(linux, found, drive)) << found.str();
    // What a Windows user types, and what Linux users have.
    for (const char* windowsWay : {"Ctrl+C", "dir /b /s", "%USERPROFILE%", "read-only", "*.txt"}) {
        EXPECT_NE(windows.find(windowsWay), std::string::npos) << windowsWay;
    }
    for (const char* linuxWay : {"SIGINT", "find . -name", "permission bits", "130 for SIGINT"}) {
        EXPECT_NE(linux.find(linuxWay), std::string::npos) << linuxWay;
    }
    // The shared passages are one text.
    for (const char* shared : {"not strong cryptography", "--password-file F  the password is",
                               "one \"The file message is error!\" entry for every file"}) {
        EXPECT_NE(windows.find(shared), std::string::npos) << shared;
        EXPECT_NE(linux.find(shared), std::string::npos) << shared;
    }
}

// The English help describes what the program prints in English: Chinese shows
// only in the result names' suffixes and in the one note on the C locale's output.
TEST(HelpText, EnglishHelpShowsEnglishOutput) {
    platform::UseLanguage(platform::Language::English);
    const std::regex chinese("[\\xE4-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
    for (const cli::HelpSystem system : {cli::HelpSystem::Linux, cli::HelpSystem::Windows}) {
        std::string text = cli::HelpText(system);
        for (const char* english :
             {"---took N.NNN s", "\"Done\"", "protected file · grade 9 · password",
              "\"not a protected file\"", "reported \"Done\""}) {
            EXPECT_NE(text.find(english), std::string::npos) << english;
        }
        const std::size_t note = text.find("In the C or POSIX locale (LANG=C)");
        EXPECT_EQ(note != std::string::npos, system == cli::HelpSystem::Linux);
        if (note != std::string::npos) {
            text.erase(note, text.find("The suffixes", note) - note);
        }
        std::smatch found;
        const std::string withoutSuffixes = std::regex_replace(text, std::regex("_加密|_解密"), "");
        EXPECT_FALSE(std::regex_search(withoutSuffixes, found, chinese)) << found.str();
    }
    platform::UseLanguage(platform::Language::Original);
}

TEST(CommandLine, SplitAsTheWindowsCRuntimeSplitsIt) {
    struct Case {
        const char* line;
        std::vector<std::string> texts;
        std::vector<bool> quoted;
    };
    const Case cases[] = {
        {R"(quorvel-cli.exe encrypt *.txt)", {"encrypt", "*.txt"}, {false, false}},
        {R"("C:\Program Files\q.exe" "*.txt"  a?.doc)", {"*.txt", "a?.doc"}, {true, false}},
        {"q\tx\t\ty ", {"x", "y"}, {false, false}},
        {R"(q "a b"c d"e f")", {"a bc", "de f"}, {true, true}},
        {R"(q a\\\"b "c\\" d\e)", {R"(a\"b)", R"(c\)", R"(d\e)"}, {true, true, false}},
        {R"(q "say ""hi""" "")", {R"(say "hi")", ""}, {true, true}},
        {R"(q sub\ C:\a\*)", {R"(sub\)", R"(C:\a\*)"}, {false, false}},
        {"q", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto arguments = cli::SplitCommandLine(c.line);
        std::vector<std::string> texts;
        std::vector<bool> quoted;
        for (const auto& argument : arguments) {
            texts.push_back(argument.Text);
            quoted.push_back(argument.Quoted);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(quoted, c.quoted);
    }
}

}  // namespace
