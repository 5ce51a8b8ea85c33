// The Windows build's version record: a VERSIONINFO resource, read with the
// system's own calls as the about window and --version read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Executable.h"
#include "platform/Path.h"
#include "platform/VersionInfo.h"
#include "tests/TestSupport.h"

namespace {

using platform::kValueNotAvailable;

std::string ValueIn(const std::string& path, const std::string& key) {
    return platform::VersionInfo{path}.StringValue(key);
}

struct Entry {
    const char* key;
    const char* value;
};

// Names the case in the test's name and messages.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << '"' << entry.key << '"';
}

class CliResourceTest : public ::testing::TestWithParam<Entry> {};

TEST_P(CliResourceTest, TheBuiltProgramCarriesItsEntries) {
    EXPECT_EQ(ValueIn(QUORVEL_CLI, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CliResourceTest,
    ::testing::Values(Entry{"FileVersion", "1.2.0.0"}, Entry{"ProductVersion", "1.2.0.0"},
                      Entry{"ProductName", "Quorvel"},
                      Entry{"FileDescription", "Quorvel file encryption tool"},
                      Entry{"Comments", kValueNotAvailable}, Entry{"", kValueNotAvailable},
                      // A key with a separator would name another part of the resource.
                      Entry{"..\\VarFileInfo\\Translation", kValueNotAvailable}));

TEST(OwnExecutable, IsThisTestProgramUnderADrive) {
    const std::string path = platform::own_executable_path();
    ASSERT_FALSE(path.empty());
    // Windows paths start at a drive, "Z:\" for the Linux root under Wine.
    EXPECT_EQ(platform::RootLength(path), 3u) << path;
    EXPECT_EQ(platform::BaseNameOf(path), "resource_tests.exe");
    EXPECT_EQ(platform::own_executable_directory() + "\\resource_tests.exe", path);
    EXPECT_EQ(ValueIn(path, "FileVersion"), kValueNotAvailable) << "this program has no record";
}

class NoResourceTest : public testing_support::ScratchDirTest {};

TEST_F(NoResourceTest, FilesWithoutOneGiveValueNotAvailable) {
    testing_support::WriteFileBytes(Path("text.exe"), "FileVersion 9.9.9.9");
    const std::string paths[] = {Path("text.exe"), Path("missing.exe"), Path("folder"), ""};
    std::filesystem::create_directory(testing_support::FsPath(Path("folder")));
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ValueIn(path, "FileVersion"), kValueNotAvailable);
    }
}

}  // namespace
