// What quorvel-cli shows of names: one line each, as the user's system spells them.
#include <gtest/gtest.h>

#include <string>

#include "cli/Printable.h"
#include "tests/TestSupport.h"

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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::Printable(c.text), c.shown) << c.text;
    }
}

}  // namespace
