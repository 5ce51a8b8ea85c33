// Path syntax: on Linux only "/" separates; on Windows "\" and "/" both do and
// drives and shares are roots.
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::kOnWindows;

// One path and what the three path functions must return for it on the running system.
struct PathCase {
    std::string path;
    std::string directory;
    std::string baseName;
    // Where the base name starts, for the suffix rule.
    std::size_t baseStart;
};

// These cases use only "/", so one expectation holds on both systems. A path with no separator has
// "." as its directory. A root is its own directory and its own base name.
TEST(PathSyntax, DirectoryAndBaseNameOnBothSystems) {
    const PathCase shared[] = {
        {"/home/u/report.doc", "/home/u", "report.doc", 8},
        {"dir/sub/", "dir/sub", "sub", 8},
        {"plain", ".", "plain", 0},
        {"/", "/", "/", 1},
        {"/top", "/", "top", 1},
        {"a.b/notes", "a.b", "notes", 4},
    };
    for (const auto& c : shared) {
        // The loop reports every case from the same lines, so the trace tags each failure with its
        // path.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::DirectoryOf(c.path), c.directory);
        EXPECT_EQ(platform::BaseNameOf(c.path), c.baseName);
        EXPECT_EQ(platform::BaseNameStart(c.path), c.baseStart);
    }
}

// Each case picks its expectation at run time from kOnWindows. For "D:/a.b\\notes" on Linux only
// the "/" splits, giving directory "D:" and base name "a.b\\notes", which starts at 3.
TEST(PathSyntax, BackslashAndDrivesAreWindowsOnly) {
    // On Linux a backslash and a colon are ordinary characters of a name.
    const PathCase cases[] = {
        kOnWindows ? PathCase{"C:\\a\\report.doc", "C:\\a", "report.doc", 5}
                   : PathCase{"C:\\a\\report.doc", ".", "C:\\a\\report.doc", 0},
        kOnWindows ? PathCase{"C:\\report.doc", "C:\\", "report.doc", 3}
                   : PathCase{"C:\\report.doc", ".", "C:\\report.doc", 0},
        kOnWindows ? PathCase{"C:report.doc", "C:", "report.doc", 2}
                   : PathCase{"C:report.doc", ".", "C:report.doc", 0},
        kOnWindows ? PathCase{"C:\\", "C:\\", "C:\\", 3} : PathCase{"C:\\", ".", "C:\\", 0},
        kOnWindows ? PathCase{"D:/a.b\\notes", "D:/a.b", "notes", 7}
                   : PathCase{"D:/a.b\\notes", "D:", "a.b\\notes", 3},
        kOnWindows ? PathCase{"\\\\host\\share\\x.txt", "\\\\host\\share\\", "x.txt", 13}
                   : PathCase{"\\\\host\\share\\x.txt", ".", "\\\\host\\share\\x.txt", 0},
        kOnWindows
            ? PathCase{"\\\\?\\UNC\\host\\share\\x.txt", "\\\\?\\UNC\\host\\share\\", "x.txt", 19}
            : PathCase{"\\\\?\\UNC\\host\\share\\x.txt", ".", "\\\\?\\UNC\\host\\share\\x.txt", 0},
        kOnWindows ? PathCase{"\\\\?\\UNC\\host\\share", "\\\\?\\UNC\\host\\share",
                              "\\\\?\\UNC\\host\\share", 18}
                   : PathCase{"\\\\?\\UNC\\host\\share", ".", "\\\\?\\UNC\\host\\share", 0},
        kOnWindows ? PathCase{"dir\\file", "dir", "file", 4}
                   : PathCase{"dir\\file", ".", "dir\\file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::DirectoryOf(c.path), c.directory);
        EXPECT_EQ(platform::BaseNameOf(c.path), c.baseName);
        EXPECT_EQ(platform::BaseNameStart(c.path), c.baseStart);
    }
}

// Only the last name loses its trailing dots and blanks, so "d.x./c" is unchanged everywhere.
TEST(PathSyntax, NamesAsTheSystemOpensThemAndJoinsWithItsSeparator) {
    struct Case {
        std::string path;
        std::string asOpened;
    };
    // Win32 drops trailing dots and blanks from the last name; Linux keeps every byte.
    const Case cases[] = {
        {"a.txt.", kOnWindows ? "a.txt" : "a.txt."},
        {"dir\\b.doc. . ", kOnWindows ? "dir\\b.doc" : "dir\\b.doc. . "},
        {"d.x./c", "d.x./c"},
        {"..", ".."},
        {"sub/", "sub/"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::AsOpened(c.path), c.asOpened);
    }
    // ChildPath adds this separator only when the parent does not already end in one the system
    // recognises.
    const std::string separator(1, kOnWindows ? '\\' : '/');
    EXPECT_EQ(platform::ChildPath("sub", "d.txt"), "sub" + separator + "d.txt");
    EXPECT_EQ(platform::ChildPath("sub/", "d.txt"), "sub/d.txt");
    // On Linux a backslash is just a character of the name, so "/" is still added after it.
    EXPECT_EQ(platform::ChildPath("sub\\", "d.txt"), kOnWindows ? "sub\\d.txt" : "sub\\/d.txt");
}

}  // namespace
