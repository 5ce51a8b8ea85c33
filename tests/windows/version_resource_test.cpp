// The Windows build's version record: a VERSIONINFO resource, read with the
// system's own calls as the about window and --version read it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Executable.h"
#include "platform/Path.h"
#include "platform/VersionInfo.h"
#include "platform/windows/Utf16.h"
#include "resources/ResourceIds.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::kValueNotAvailable;

// Reads KEY from the version resource of the file at PATH through platform::VersionInfo. The tests
// below expect kValueNotAvailable for an absent key, a file without a resource, a folder, a
// missing file and an empty path.
std::string ValueIn(const std::string& path, const std::string& key) {
    return platform::VersionInfo{path}.StringValue(key);
}

// One expected string of the record: the key asked for and the exact value it must give.
struct Entry {
    const char* key;
    const char* value;
};

// Names the case in the test's name and messages.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << '"' << entry.key << '"';
}

// Parameterised over the Entry list. Each case reads the program named by the QUORVEL_CLI macro.
class CliResourceTest : public ::testing::TestWithParam<Entry> {};

TEST_P(CliResourceTest, TheBuiltProgramCarriesItsEntries) {
    // A fresh VersionInfo is built for each key. No state carries from one case to the next.
    EXPECT_EQ(ValueIn(QUORVEL_CLI, GetParam().key), GetParam().value);
}

// Six entries must match exactly. Three keys must give kValueNotAvailable: one the record does not
// have, the empty key, and the key with a separator.
INSTANTIATE_TEST_SUITE_P(
    Entries, CliResourceTest,
    ::testing::Values(Entry{"FileVersion", "1.2.0.0"}, Entry{"ProductVersion", "1.2.0.0"},
                      Entry{"ProductName", "Quorvel"}, Entry{"InternalName", "quorvel-cli"},
                      Entry{"OriginalFilename", "quorvel-cli.exe"},
                      Entry{"FileDescription", "Quorvel file encryption tool"},
                      Entry{"Comments", kValueNotAvailable}, Entry{"", kValueNotAvailable},
                      // A key with a separator would name another part of the resource.
                      Entry{"..\\VarFileInfo\\Translation", kValueNotAvailable}));

// The program's own resources as the loader and Explorer read them.
class ProgramResources : public ::testing::Test {
  protected:
    // Loaded as a data file and as an image resource: the file is mapped for reading resources
    // without running its code. On failure the ASSERT prints GetLastError.
    void SetUp() override {
        module_ = LoadLibraryExW(platform::Widen(QUORVEL_CLI).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    // Freed only when SetUp loaded it. A failed SetUp leaves module_ null.
    void TearDown() override {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    // Returns the raw bytes of resource ID of TYPE, or an empty string when it cannot be found,
    // loaded or locked. The locked memory belongs to the mapped module, so it is copied into the
    // string before TearDown frees the module.
    std::string Bytes(int type, int id) const {
        const HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        const HGLOBAL loaded = found != nullptr ? LoadResource(module_, found) : nullptr;
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        return data == nullptr
                   ? std::string()
                   : std::string(static_cast<const char*>(data), SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, TheManifestAsksForLongPathsWindows10And11AndTheCallersRights) {
    const std::string manifest = Bytes(24, 1);  // RT_MANIFEST, the one the loader reads
    // Each fragment is matched as exact text, so spacing, quoting and attribute order in the
    // manifest matter.
    for (const char* needed :
         {"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
          "</longPathAware>",
          "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
          "<description>Quorvel file encryption tool</description>"}) {
        EXPECT_NE(manifest.find(needed), std::string::npos) << needed << " in\n" << manifest;
    }
    // A console program has no windows to draw.
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
}

TEST_F(ProgramResources, TheIconComesInEverySizeExplorerShows) {
    // The group lists its images: 6 bytes of header, then 14 bytes per image.
    const std::string group = Bytes(14, QUORVEL_ICON_ID);  // RT_GROUP_ICON
    // Six bytes is the header alone. A shorter group fails here before any entry is read.
    ASSERT_GE(group.size(), 6u);
    std::string sides;
    // The loop reads only whole 14-byte entries. For the eight sizes expected, the group is 6 + 8
    // × 14 = 118 bytes, read at offsets 6, 20, …, 104.
    for (std::size_t at = 6; at + 14 <= group.size(); at += 14) {
        // Each entry's first byte is its width. A width of 0 stands for 256, so a 256-pixel image
        // is listed as 256.
        const int side = static_cast<unsigned char>(group[at]);
        sides += std::to_string(side == 0 ? 256 : side) + " ";
    }
    EXPECT_EQ(sides, "16 22 24 32 48 64 128 256 ");
    // LoadImageW picks an image from the group for each requested size. A null handle means that
    // size could not be loaded.
    for (const int side : {16, 32, 48, 256}) {
        const HANDLE icon = LoadImageW(module_, MAKEINTRESOURCEW(QUORVEL_ICON_ID), IMAGE_ICON, side,
                                       side, LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << side;
        if (icon != nullptr) {
            DestroyIcon(static_cast<HICON>(icon));
        }
    }
}

// The test program itself is read. Its path must have a root of length 3, end in
// resource_tests.exe, and equal OwnExecutableDirectory joined with a backslash.
TEST(OwnExecutable, IsThisTestProgramUnderADrive) {
    const std::string path = platform::OwnExecutablePath();
    ASSERT_FALSE(path.empty());
    // Windows paths start at a drive, "Z:\" for the Linux root under Wine.
    EXPECT_EQ(platform::RootLength(path), 3u) << path;
    EXPECT_EQ(platform::BaseNameOf(path), "resource_tests.exe");
    // The directory is given without a trailing separator, since one backslash joins it to the
    // file name.
    EXPECT_EQ(platform::OwnExecutableDirectory() + "\\resource_tests.exe", path);
    EXPECT_EQ(ValueIn(path, "FileVersion"), kValueNotAvailable) << "this program has no record";
}

class NoResourceTest : public testing_support::ScratchDirTest {};

TEST_F(NoResourceTest, FilesWithoutOneGiveValueNotAvailable) {
    testing_support::WriteFileBytes(Path("text.exe"), "FileVersion 9.9.9.9");
    // The folder is created only after its name is listed, so it exists by the time the loop reads
    // it.
    const std::string paths[] = {Path("text.exe"), Path("missing.exe"), Path("folder"), ""};
    std::filesystem::create_directory(testing_support::FsPath(Path("folder")));
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ValueIn(path, "FileVersion"), kValueNotAvailable);
    }
}

}  // namespace
