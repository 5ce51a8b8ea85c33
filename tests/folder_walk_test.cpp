// The folder walk shared by the window and the command-line tool.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FolderTree.h"
#include "tests/support/TestSupport.h"
#include "worker/FolderWalk.h"

namespace {

using testing_support::FilePermissionsApply;
using testing_support::FilesOfFolderTree;
using testing_support::MakeFolderTree;

// The tree holds a folder the walk cannot read; TearDown unlocks everything under "tree" before
// the base teardown runs.
class FolderWalkTest : public testing_support::ScratchDirTest {
  protected:
    void TearDown() override {
        testing_support::UnlockFolderTree(Path("tree"));
        ScratchDirTest::TearDown();
    }
};

// Each case gives ExpandFolders its paths and expects the files in order, plus the unreadable
// folders with their errno; a path that is not a folder passes through unchanged, whether it
// exists or not.
TEST_F(FolderWalkTest, FoldersStandForTheRegularFilesUnderThem) {
    const std::string root = Path("tree");
    ASSERT_TRUE(MakeFolderTree(root));
    const auto treeFiles = FilesOfFolderTree(root);
    // Only the cases whose walk reaches the "locked" folder expect it, and always with EACCES.
    const std::vector<UnreadableFolder> locked = {{root + "/locked", EACCES}};

    struct Case {
        const char* name;
        std::vector<std::string> paths;
        std::vector<std::string> files;
        std::vector<UnreadableFolder> unreadable;
    };
    const std::vector<Case> cases = {
        {"the tree: sorted, hidden files in, links and the FIFO out", {root}, treeFiles, locked},
        {"a trailing slash adds none", {root + "/"}, treeFiles, locked},
        {"an empty folder adds nothing", {root + "/empty"}, {}, {}},
        {"a link to a folder named here is followed",
         {root + "/link-to-folder"},
         {root + "/link-to-folder/o"},
         {}},
        {"files, missing names and links to files stay for the job",
         {root + "/a", root + "/missing", root + "/link-to-file", root + "/fifo"},
         {root + "/a", root + "/missing", root + "/link-to-file", root + "/fifo"},
         {}},
        {"the paths keep their order",
         {root + "/b", root + "/a"},
         {root + "/b/c/y", root + "/b/x", root + "/a"},
         {}},
        {"a folder that cannot be read is reported", {root + "/locked"}, {}, locked},
    };

    // The locked case relies on permissions being enforced, so the test stops unless Held() is
    // true.
    const FilePermissionsApply asAnyUser;
    ASSERT_TRUE(asAnyUser.Held());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ExpandedFiles result = ExpandFolders(test.paths);
        EXPECT_EQ(result.Files, test.files);
        // Asserted rather than expected, so the indexed loop below never reads past either list.
        ASSERT_EQ(result.Unreadable.size(), test.unreadable.size());
        for (std::size_t i = 0; i < test.unreadable.size(); ++i) {
            EXPECT_EQ(result.Unreadable[i].Path, test.unreadable[i].Path);
            EXPECT_EQ(result.Unreadable[i].Error, test.unreadable[i].Error);
        }
    }
}

// Every level holds "d" and "f". Since "d" sorts first, the walk descends before it takes each
// level's file, so files come out deepest first. With two levels the order is tree/d/f, then
// tree/f.
TEST_F(FolderWalkTest, ADeepTreeIsWalkedDepthFirstInNameOrder) {
    // As deep as a path of this length allows; each level holds its folder "d",
    // which sorts first, and its file "f".
    constexpr int kDepth = 1500;
    std::string folder = Path("tree");
    std::vector<std::string> levels;
    for (int level = 0; level < kDepth; ++level) {
        // create_directory returns false if the folder already exists or cannot be made; the level
        // is printed to show how deep creation got.
        ASSERT_TRUE(std::filesystem::create_directory(folder)) << level;
        testing_support::WriteFileBytes(folder + "/f", "");
        levels.push_back(folder);
        folder += "/d";
    }

    const ExpandedFiles result = ExpandFolders({Path("tree")});

    std::vector<std::string> deepestFirst;
    // Reversing the levels gives the expected order: the last level's file comes first and tree/f
    // comes last.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        deepestFirst.push_back(*level + "/f");
    }
    EXPECT_EQ(result.Files, deepestFirst);
    EXPECT_TRUE(result.Unreadable.empty());
}

}  // namespace
