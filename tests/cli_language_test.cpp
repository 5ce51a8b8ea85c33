// quorvel-cli in the user's language: its results and check lines, and what stays
// the same in every language (the decimal point, the suffixes, the trace log).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"

namespace testing_support {
namespace {

// One environment's expected texts; the encrypted, elapsedMark and unit pieces are pasted into a
// regex as they are, so they must hold no regex metacharacters.
struct LanguageCase {
    const char* name;
    // Variables in NAME=value form, passed to every run of the row.
    std::vector<std::string> environment;
    // The result line of a.txt's encryption up to its time, and the check lines.
    std::string encrypted;
    std::string elapsedMark;
    std::string unit;
    std::string checked;
    // A usage error on standard error, and the start of --help.
    std::string usageError;
    std::string help;
};

// Both tests below run once for each LanguageCase row.
class CliLanguageTest : public CliTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(CliLanguageTest, ResultsAndChecksSpeakTheUsersLanguage) {
    const LanguageCase& c = GetParam();
    // Set before any Cli call, so the encrypt and the check see the same environment.
    languageEnvironment_ = c.environment;
    WriteFileBytes(Work("a.txt"), "hello");
    const RunResult encrypt = Cli({"encrypt", "a.txt"});
    EXPECT_EQ(encrypt.exitCode, 0) << encrypt.err;
    // Always a decimal point and three decimals, whatever the locale's numbers.
    const std::regex line("^a\\.txt: " + c.encrypted + " ---" + c.elapsedMark + " \\d+\\.\\d{3} " +
                          c.unit + "\n$");
    // For the english row the pattern reads ^a\.txt: Done ---took \d+\.\d{3} s\n$, which matches
    // "a.txt: Done ---took 0.004 s" and refuses "0,004" under the French locale.
    EXPECT_TRUE(std::regex_match(encrypt.out, line)) << encrypt.out;
    // The suffix is the same in every language.
    EXPECT_TRUE(PathExists(Work("a_加密.txt")));

    // Three kinds of check: a plain file, the result just made (no -g was given, and the expected
    // line shows grade 9, no password), and a name that does not exist.
    const RunResult check = Cli({"check", "a.txt", "a_加密.txt", "missing"});
    // Compared whole, so order, separators and the final line end all count.
    EXPECT_EQ(check.out, c.checked);
    // The trace log's entries are the same in every language.
    EXPECT_NE(ReadFileBytes(Work("trace.log")).find("The file message is error!"),
              std::string::npos);
}

TEST_P(CliLanguageTest, UsageErrorsAndHelpSpeakTheUsersLanguage) {
    const LanguageCase& c = GetParam();
    languageEnvironment_ = c.environment;
    // 99 lies outside grades 1 to 20, so the run ends with exit code 2 and the two-line usage
    // message.
    const RunResult usage = Cli({"encrypt", "-g", "99", "a.txt"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err, c.usageError);
    const RunResult help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // Only the first help line differs between languages here, so only the prefix is checked.
    EXPECT_TRUE(help.out.starts_with(c.help)) << help.out;
    // Every language says how the language is chosen, the C locale included.
    EXPECT_NE(help.out.find("LANG=C"), std::string::npos);
}

// Expected check output for the simplified Chinese rows and for the C locale.
const std::string kChineseChecks =
    "a.txt: 不是受保护文件\na_加密.txt: 受保护文件 · 等级 9 · 无密码\nmissing: 文件不存在\n";
const std::string kEnglishChecks =
    "a.txt: not a protected file\na_加密.txt: protected file · grade 9 · no password\n"
    "missing: no such file\n";
// The C locale's usage texts are today's English, byte for byte.
const std::string kEnglishUsage =
    "quorvel-cli: invalid grade '99' (expected a whole number from 1 to 20)\n"
    "Try 'quorvel-cli --help'.\n";
// The zh_CN usage message, used wherever messages are simplified Chinese.
const std::string kChineseUsage =
    "quorvel-cli: 无效的等级 '99'（应为 1 到 20 的整数）\n请尝试执行 'quorvel-cli --help'。\n";
// First lines of --help; the tests match them as a prefix.
const std::string kEnglishHelp = "Usage: quorvel-cli encrypt [options] FILE...\n";
const std::string kChineseHelp = "用法: quorvel-cli encrypt [选项] 文件...\n";
// The same three check lines in traditional characters, shared by the taiwan and hong_kong rows.
const std::string kTraditionalChecks =
    "a.txt: 不是受保護檔案\na_加密.txt: 受保護檔案 · 等級 9 · 無密碼\nmissing: 檔案不存在\n";
const std::string kTraditionalUsage =
    "quorvel-cli: 無效的等級 '99'（應為 1 到 20 的整數）\n請嘗試執行 'quorvel-cli --help'。\n";
const std::string kTraditionalHelp = "用法: quorvel-cli encrypt [選項] 檔案...\n";

// LANGUAGE outranks LANG for messages, LC_ALL sets both messages and numbers, and LOCPATH points
// at the test's own compiled locales for zh_TW, zh_HK and fr_FR. The c_locale row keeps Chinese
// results with English usage and help. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Environments, CliLanguageTest,
    ::testing::Values(LanguageCase{"english",
                                   {"LANG=en_US.UTF-8"},
                                   "Done",
                                   "took",
                                   "s",
                                   kEnglishChecks,
                                   kEnglishUsage,
                                   kEnglishHelp},
                      LanguageCase{"language_over_a_chinese_locale",
                                   {"LANGUAGE=en", "LANG=zh_CN.UTF-8"},
                                   "Done",
                                   "took",
                                   "s",
                                   kEnglishChecks,
                                   kEnglishUsage,
                                   kEnglishHelp},
                      LanguageCase{"chinese",
                                   {"LANG=zh_CN.UTF-8"},
                                   "完成",
                                   "耗时",
                                   "秒",
                                   kChineseChecks,
                                   kChineseUsage,
                                   kChineseHelp},
                      LanguageCase{"taiwan",
                                   {"LANG=zh_TW.UTF-8", "LOCPATH=" QUORVEL_TEST_LOCALES},
                                   "完成",
                                   "耗時",
                                   "秒",
                                   kTraditionalChecks,
                                   kTraditionalUsage,
                                   kTraditionalHelp},
                      LanguageCase{"hong_kong",
                                   {"LC_ALL=zh_HK.UTF-8", "LOCPATH=" QUORVEL_TEST_LOCALES},
                                   "完成",
                                   "耗時",
                                   "秒",
                                   kTraditionalChecks,
                                   kTraditionalUsage,
                                   kTraditionalHelp},
                      LanguageCase{"c_locale",
                                   {"LANG=C.UTF-8"},
                                   "完成",
                                   "耗时",
                                   "秒",
                                   kChineseChecks,
                                   kEnglishUsage,
                                   kEnglishHelp},
                      // A locale whose decimal separator is a comma, for real: the test's own.
                      LanguageCase{"french_numbers",
                                   {"LC_ALL=fr_FR.UTF-8", "LOCPATH=" QUORVEL_TEST_LOCALES},
                                   "Done",
                                   "took",
                                   "s",
                                   kEnglishChecks,
                                   kEnglishUsage,
                                   kEnglishHelp},
                      LanguageCase{
                          "chinese_with_french_numbers",
                          {"LC_ALL=fr_FR.UTF-8", "LANGUAGE=zh_CN", "LOCPATH=" QUORVEL_TEST_LOCALES},
                          "完成",
                          "耗时",
                          "秒",
                          kChineseChecks,
                          kChineseUsage,
                          kChineseHelp}),
    [](const auto& row) { return std::string(row.param.name); });

// A password GBK cannot hold is refused naming the character, with what a password
// may hold and why, in the user's language.
struct PasswordCase {
    // Used as the test name by the instantiation's lambda.
    const char* name;
    std::vector<std::string> environment;
    // Sent on standard input, followed by a line end.
    std::string password;
    // Pieces that must each appear somewhere in the one-line refusal.
    std::vector<std::string> words;
};

class CliPasswordLanguageTest : public CliTest,
                                public ::testing::WithParamInterface<PasswordCase> {};

// The password is refused before any file is touched: exit 2, exactly one line on standard error
// holding every expected word, and a.txt still reads "hello".
TEST_P(CliPasswordLanguageTest, RefusalNamesTheCharacterAndWhatAPasswordMayHold) {
    const PasswordCase& c = GetParam();
    languageEnvironment_ = c.environment;
    WriteFileBytes(Work("a.txt"), "hello");
    const RunResult run = Cli({"encrypt", "--password-file", "-", "a.txt"}, c.password + "\n");
    EXPECT_EQ(run.exitCode, 2);
    // A single '\n' means the character, the limit and the reason all sit on one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const std::string& word : c.words) {
        EXPECT_NE(run.err.find(word), std::string::npos) << word << " in " << run.err;
    }
    EXPECT_EQ(ReadFileBytes(Work("a.txt")), "hello");
}

// "señor" holds ñ and "pass😀" holds an emoji, neither of them in GBK. The last row's eleven
// Chinese characters fit GBK but take two bytes each there, 22 bytes against the limit of 20.
INSTANTIATE_TEST_SUITE_P(
    Languages, CliPasswordLanguageTest,
    ::testing::Values(
        PasswordCase{"english",
                     {"LANG=en_US.UTF-8"},
                     "señor",
                     {"'ñ' (U+00F1)", "GBK", "original Windows program", "at most 20 bytes",
                      "ASCII letters, digits", "Chinese characters"}},
        PasswordCase{
            "english_emoji", {"LANG=en_US.UTF-8"}, "pass😀", {"'😀' (U+1F600)", "at most 20 bytes"}},
        PasswordCase{"c_locale", {"LANG=C.UTF-8"}, "señor", {"'ñ' (U+00F1)", "GBK"}},
        PasswordCase{"chinese",
                     {"LANG=zh_CN.UTF-8"},
                     "señor",
                     {"'ñ' (U+00F1)", "GBK", "原 Windows 程序", "最多 20 字节", "汉字"}},
        PasswordCase{"taiwan",
                     {"LANG=zh_TW.UTF-8", "LOCPATH=" QUORVEL_TEST_LOCALES},
                     "señor",
                     {"'ñ' (U+00F1)", "GBK", "原 Windows 程式", "最多 20 位元組", "中文字"}},
        PasswordCase{"too_long_in_english",
                     {"LANG=en_US.UTF-8"},
                     "一二三四五六七八九十一",
                     {"22 bytes in GBK", "at most 20", "original Windows program"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The help says how the language is chosen.
TEST_F(CliTest, HelpSaysHowTheLanguageIsChosen) {
    // Run in the fixture's default environment, without a LanguageCase.
    const RunResult run = Cli({"--help"});
    EXPECT_NE(run.out.find("LANGUAGE"), std::string::npos);
    EXPECT_NE(run.out.find("LANG=C"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
