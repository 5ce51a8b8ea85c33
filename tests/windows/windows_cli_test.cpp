// quorvel-cli's Windows conventions: the program expands "*" and "?" itself, as
// the C runtime does for programs that ask it to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/windows/Wildcards.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FsPath;
using testing_support::WriteFileBytes;

// Each test gets its own scratch folder, dir_, and Path(name) names a file inside it, as the
// expected expansions show.
class WildcardTest : public testing_support::ScratchDirTest {};

TEST_F(WildcardTest, PatternsStandForTheirMatchesSortedAndQuotedOnesStay) {
    for (const char* name : {"b.TXT", "a.txt", "C.txt", ".hidden.txt", "x.doc", "报告.txt",
                             "sub\\d.txt", "sub\\e.doc"}) {
        // This runs on every pass, and create_directories does nothing once "sub" exists, so the
        // "sub\\" names always find their folder.
        std::filesystem::create_directories(FsPath(Path("sub")));
        WriteFileBytes(Path(name), "x");
    }
    // An existing folder with nothing in it, so "empty\\*" matches no file.
    std::filesystem::create_directory(FsPath(Path("empty")));
    const std::string dir = dir_ + "\\";
    struct Case {
        std::string text;
        bool quoted;
        std::vector<std::string> expanded;
    };
    const std::vector<Case> cases = {
        {dir + "*.txt",
         false,
         {dir + ".hidden.txt", dir + "a.txt", dir + "b.TXT", dir + "C.txt", dir + "报告.txt"}},
        {dir + "*.txt", true, {dir + "*.txt"}},
        {dir + "?.doc", false, {dir + "x.doc"}},
        {dir + "sub/*", false, {dir + "sub/d.txt", dir + "sub/e.doc"}},
        {dir + ".*", false, {dir + ".hidden.txt"}},
        {dir + "empty\\*", false, {dir + "empty\\*"}},
        {dir + "nothing*.zip", false, {dir + "nothing*.zip"}},
        {dir + "su?\\d.txt", false, {dir + "su?\\d.txt"}},
        {"encrypt", false, {"encrypt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cli::ExpandWildcards({cli::Argument{c.text, c.quoted}}), c.expanded);
    }
    // Each argument in its turn.
    EXPECT_EQ(cli::ExpandWildcards(cli::SplitCommandLine("q -q \"" + dir + "*.doc\" " + dir +
                                                         "*.doc " + dir + "sub\\*.doc")),
              (std::vector<std::string>{"-q", dir + "*.doc", dir + "x.doc", dir + "sub\\e.doc"}));
}

}  // namespace
