// The progress display's text layout, checked without a terminal.
#include "cli/TextLayout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace cli;

// One mebibyte, 1048576 bytes; the rows build their byte counts from it so each change of unit is
// easy to see.
constexpr std::int64_t kMiB = 1024 * 1024;

// Blank padding for the expected stats and progress lines, whose column gaps are written as counts
// rather than literal runs of spaces.
std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// One check: a label printed when it fails, the layout function's output, and the exact text that
// output must equal.
struct Row {
    const char* what;
    std::string actual;
    std::string expected;
};

// Each row's actual text is computed when the table is built, before any comparison. For example,
// BytePair(1024, 2048) gives "1.0/2.0 KiB" because the larger of the two values picks the unit.
// Duration(59.5) rounds to 60 seconds and so carries over to "1:00".
TEST(TextLayout, FormatsAndFitsAsDesigned) {
    // clang-format off
    const Row rows[] = {
        {"bytes, none",             BytePair(0, 0),                       "0/0 B"},
        {"bytes, under a KiB",      BytePair(1023, 1023),                 "1023/1023 B"},
        {"bytes, the larger picks", BytePair(1024, 2048),                 "1.0/2.0 KiB"},
        {"bytes, MiB",              BytePair(5 * kMiB + kMiB / 2, 300 * kMiB), "5.5/300.0 MiB"},
        {"bytes, TiB is the top",   BytePair(0, kMiB * kMiB * 1024),      "0.0/1024.0 TiB"},
        {"duration, zero",          Duration(0),                          "0:00"},
        {"duration, rounds down",   Duration(59.4),                       "0:59"},
        {"duration, rounds up",     Duration(59.5),                       "1:00"},
        {"duration, hours",         Duration(3725),                       "1:02:05"},
        {"duration, 100 hours",     Duration(360000),                     "100:00:00"},
        {"duration, beyond",        Duration(360001),                     "--:--"},
        {"duration, negative",      Duration(-1),                         "--:--"},
        {"stats, nothing known",    Stats(0, 0, 0),
         std::string(" [------------]   0%") + Spaces(13) + "0/0 B" + Spaces(5) + "-- MiB/s   --:-- left"},
        {"stats, half at 1 MiB/s",  Stats(kMiB, 2 * kMiB, kMiB),
         std::string(" [######------]  50%") + Spaces(7) + "1.0/2.0 MiB    1.0 MiB/s    0:01 left"},
        {"stats, past the end",     Stats(3, 2, 0),
         std::string(" [############] 100%") + Spaces(13) + "3/2 B" + Spaces(5) + "-- MiB/s   --:-- left"},
        {"fit, padded",             FitColumns("abc", 5),                 "abc  "},
        {"fit, cut",                FitColumns("abcdef", 4),              "abc~"},
        {"fit, nothing",            FitColumns("abc", 0),                 ""},
        {"fit, wide exactly",       FitColumns("报告", 4),                "报告"},
        {"fit, wide never halved",  FitColumns("报告", 3),                "报~"},
        {"fit, wide then narrow",   FitColumns("报告.doc", 6),            "报告.~"},
        {"fit, controls",           FitColumns("a\tb\033[2Jc", 10),       "a?b?[2Jc  "},
        {"fit, bad lead bytes",     FitColumns("\xff\xfeok", 4),          "??ok"},
        {"fit, cut-off sequence",   FitColumns("x\xe6\x8a", 3),           "x??"},
        {"line, wide terminal",     ProgressLine("f", "stats", 80),
         std::string("f") + Spaces(14) + "stats" + Spaces(59)},
        {"line, narrow terminal",   ProgressLine("报告很长的名字.doc", "0123456789", 40),
         std::string("报告很~ 0123456789") + Spaces(20) + "~"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The label names the failing row, since every row goes through this one assertion.
        EXPECT_EQ(row.actual, row.expected) << row.what;
    }
}

// The rate and the sizes have a decimal point where the locale's numbers have a
// comma, as the result lines' time has.
TEST(TextLayout, NumbersKeepTheirDecimalPointInEveryLocale) {
    // LOCPATH points the C library at the locale data given to the test, so the French locale
    // below can load even where the system has none installed; setenv returns 0 on success.
    ASSERT_EQ(::setenv("LOCPATH", QUORVEL_TEST_LOCALES, 1), 0);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr);
    // Proves the switch really happened: without this check, a locale that still used a point
    // would let the assertions below pass without testing anything.
    char comma[8];
    std::snprintf(comma, sizeof comma, "%.1f", 1.5);
    EXPECT_STREQ(comma, "1,5") << "the test's locale has a decimal comma";
    // 1.5 MiB of 3 MiB must still print with a point, although snprintf in this locale just
    // printed a comma.
    EXPECT_EQ(BytePair(kMiB + kMiB / 2, 3 * kMiB), "1.5/3.0 MiB");
    EXPECT_NE(Stats(kMiB, 2 * kMiB, 1.5 * kMiB).find(" 1.5 MiB/s "), std::string::npos)
        << Stats(kMiB, 2 * kMiB, 1.5 * kMiB);
    // Restores the C locale and the search path so later tests in the same process format numbers
    // with a point again.
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}

}  // namespace
