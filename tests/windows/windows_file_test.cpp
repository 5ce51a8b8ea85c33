// Windows' own file rules: the read-only, hidden and archive attributes a user
// sets, paths beyond the classic length limit, and files on a network share.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h's names for the system's own file encryption, not the job's.
#undef EncryptFile
#undef DecryptFile

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/Utf16.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"
#include "worker/FolderWalk.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FsPath;
using testing_support::HeadText;
using testing_support::MakeJob;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Only these three marks take part in the comparisons below, so directory or other system flags
// never enter them.
constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;

// A missing path makes GetFileAttributesW return INVALID_FILE_ATTRIBUTES, whose bits all set mean
// it reads as all three marks.
DWORD MarksOf(const std::string& path) {
    return GetFileAttributesW(platform::Widen(path).c_str()) & kMarks;
}

// SetFileAttributesW replaces the whole set. Clearing everything takes FILE_ATTRIBUTE_NORMAL,
// which is only valid on its own, so 0 is mapped to it. ASSERT_TRUE here ends only Mark, not the
// calling test.
void Mark(const std::string& path, DWORD marks) {
    ASSERT_TRUE(SetFileAttributesW(platform::Widen(path).c_str(),
                                   marks != 0 ? marks : FILE_ATTRIBUTE_NORMAL));
}

class AttributesTest : public testing_support::ScratchDirTest {
  protected:
    // Lets the scratch folder go.
    void TearDown() override {
        // Every entry loses its marks before the base class runs, so a read-only file left by a
        // test cannot stand in the way of its removal.
        for (const auto& name : Listing()) {
            Mark(Path(name), 0);
        }
        ScratchDirTest::TearDown();
    }
};

TEST_F(AttributesTest, AReadOnlyFileIsNotReplacedInPlace) {
    const std::string plain = PatternBytes(3000);
    WriteFileBytes(Path("a.txt"), plain);
    Mark(Path("a.txt"), FILE_ATTRIBUTE_READONLY);
    const DWORD marks = MarksOf(Path("a.txt"));
    // The trailing true asks for the in-place form, as the test names using it say; the source
    // itself would be replaced.
    auto job = MakeJob(Path("a.txt"), OP_ENCRYPT, 9, 0, "", true);
    EXPECT_FALSE(job.EncryptFile());
    EXPECT_EQ(job.Summary, "源文件是只读文件,不能替换");
    EXPECT_EQ(NewLog(),
              (std::vector<std::string>{testing_support::kProbeMiss,
                                        Path("a.txt") + " is read-only and can't be replaced!"}));
    // The refusal leaves the bytes and the marks as they were, and no result or temporary file
    // beside the source.
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), plain);
    EXPECT_EQ(MarksOf(Path("a.txt")), marks);
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.txt"});
}

TEST_F(AttributesTest, AReadOnlyFileInTheWayOfTheResultStays) {
    // An older result would be replaced, were it not marked read-only.
    const std::string older = ProtectedBytes(HeadText("03", '0', ""), "older", 3);
    WriteFileBytes(Path("b.txt"), PatternBytes(100));
    WriteFileBytes(Path("b_加密.txt"), older);
    Mark(Path("b_加密.txt"), FILE_ATTRIBUTE_READONLY);
    auto job = MakeJob(Path("b.txt"), OP_ENCRYPT);
    EXPECT_FALSE(job.EncryptFile());
    // The summary names the blocking result, and its bytes stay the older ones.
    EXPECT_EQ(job.Summary, "目标文件 " + Path("b_加密.txt") + " 是只读文件,未做任何改动");
    EXPECT_EQ(ReadFileBytes(Path("b_加密.txt")), older);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"b.txt", "b_加密.txt"}));
}

TEST_F(AttributesTest, AResultBesideTheSourceKeepsItsMarks) {
    // A 0 case checks plain files too; Mark turns it into FILE_ATTRIBUTE_NORMAL.
    const DWORD cases[] = {
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
        0,
    };
    for (const DWORD marks : cases) {
        SCOPED_TRACE(marks);
        WriteFileBytes(Path("c.txt"), PatternBytes(500));
        Mark(Path("c.txt"), marks);
        // As the system reports them: Wine always adds the archive attribute.
        const DWORD sourceMarks = MarksOf(Path("c.txt"));
        // Archive is masked off here only to check that Mark took; the later comparisons use
        // sourceMarks, archive bit included.
        ASSERT_EQ(sourceMarks & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
                  marks & ~DWORD{FILE_ATTRIBUTE_ARCHIVE});
        auto encrypt = MakeJob(Path("c.txt"), OP_ENCRYPT);
        ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
        // Both the encrypted result and the decrypted one carry the source's marks as reported,
        // read-only included.
        EXPECT_EQ(MarksOf(Path("c_加密.txt")), sourceMarks);
        auto decrypt = MakeJob(Path("c_加密.txt"), OP_DECRYPT);
        ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
        EXPECT_EQ(MarksOf(Path("c_加密_解密.txt")), sourceMarks);
        EXPECT_EQ(ReadFileBytes(Path("c_加密_解密.txt")), PatternBytes(500));
        // Marks are cleared before removal so a read-only result can be deleted and the next pass
        // starts from an empty folder.
        for (const auto& name : Listing()) {
            Mark(Path(name), 0);
            fs::remove(FsPath(Path(name)));
        }
    }
}

TEST_F(AttributesTest, InPlaceAHiddenFileStaysHidden) {
    WriteFileBytes(Path("d.txt"), PatternBytes(200));
    Mark(Path("d.txt"), FILE_ATTRIBUTE_HIDDEN);
    const DWORD marks = MarksOf(Path("d.txt"));
    auto job = MakeJob(Path("d.txt"), OP_ENCRYPT, 9, 0, "", true);
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    EXPECT_EQ(MarksOf(Path("d.txt")), marks);
    // Guards against a trivial pass: the source must really have been hidden for the equality
    // above to mean anything.
    EXPECT_NE(marks & FILE_ATTRIBUTE_HIDDEN, 0u);
}

class RecycleBinTest : public testing_support::ScratchDirTest {};

// An edited copy in the result's way goes to the Recycle Bin through the seam the
// shell's IFileOperation sits behind; a drive without one refuses the item.
TEST_F(RecycleBinTest, FileInTheWayIsRecycledOrTheItemRefused) {
    struct Case {
        const char* name;
        bool binAvailable;
    };
    const Case cases[] = {{"a Recycle Bin", true}, {"no Recycle Bin", false}};
    const std::string plain = PatternBytes(700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Path("e_加密.txt"), ProtectedBytes(HeadText("04", '0', ""), plain, 4));
        WriteFileBytes(Path("e_加密_解密.txt"), "edited");
        // Each case starts with no data home. For the no-bin case a plain file takes its place, so
        // the trash has no folder to move into.
        fs::remove_all(FsPath(dataHome_));
        if (!c.binAvailable) {
            WriteFileBytes(dataHome_, "no folder");
        }
        // The result is dropped so that the later NewLog() check sees only this job's lines.
        NewLog();
        auto job = MakeJob(Path("e_加密.txt"), OP_DECRYPT);
        const bool ok = job.DecryptFile();
        const std::string inTheWay = Path("e_加密_解密.txt");
        if (c.binAvailable) {
            EXPECT_TRUE(ok) << job.Summary;
            EXPECT_EQ(job.Summary, "完成,原有的目标文件 " + inTheWay + " 已移到回收站");
            EXPECT_EQ(NewLog(), std::vector<std::string>{inTheWay + " was in the way and was "
                                                                    "moved to the trash: the "
                                                                    "Recycle Bin"});
            // The edited copy is found in the trash folder's "files" subfolder, and its name now
            // holds the decrypted plain bytes.
            EXPECT_EQ(ReadFileBytes(TrashFolder() + "/files/e_加密_解密.txt"), "edited");
            EXPECT_EQ(ReadFileBytes(inTheWay), plain);
        } else {
            // The refusal reports the EPERM reason, and the edited copy keeps its bytes.
            const std::string reason = platform::ErrorText(EPERM);
            EXPECT_FALSE(ok);
            EXPECT_EQ(job.Summary,
                      "目标文件 " + inTheWay + " 无法移到回收站: " + reason + ",未做任何改动");
            EXPECT_EQ(ReadFileBytes(inTheWay), "edited");
        }
        // Both cases end with the same two names: either the new result took the freed name, or
        // the edited copy never moved.
        EXPECT_EQ(Listing(), (std::vector<std::string>{"e_加密.txt", "e_加密_解密.txt"}));
        fs::remove_all(FsPath(dataHome_));
    }
}

// Another program's lock on a byte range it writes makes the source in use.
TEST_F(RecycleBinTest, LockedSourceIsInUse) {
    WriteFileBytes(Path("app.log"), "line 1\n");
    // Share modes allow both reading and writing, so opening the file does not fail; only the lock
    // below stands in the way.
    const HANDLE writer =
        CreateFileW(platform::Widen(Path("app.log")).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    // Offset 0 with a length of MAXDWORD:MAXDWORD covers the whole file, whatever its size.
    ASSERT_TRUE(LockFileEx(writer, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    auto job = MakeJob(Path("app.log"), OP_ENCRYPT, 9, 0, "", true);
    EXPECT_FALSE(job.EncryptFile());
    EXPECT_EQ(job.Summary, "源文件正被其他程序锁定使用,未做任何改动");
    // The lock is released before the contents are read back, since the read would otherwise fail
    // on the locked range.
    UnlockFileEx(writer, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(writer);
    EXPECT_EQ(ReadFileBytes(Path("app.log")), "line 1\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"app.log"});
}

TEST(LongPath, TheLongFormFromTheClassicLimitOn) {
    // 300 characters alone already exceed MAX_PATH (260).
    const std::string deep(300, 'd');
    const std::wstring wideDeep(300, L'd');
    struct Case {
        std::string path;
        std::wstring wide;
    };
    // A short path comes back as typed, slashes, ".." and trailing dot included. A long one gets
    // "\\\\?\\" or "\\\\?\\UNC\\", backslashes, ".." resolved and trailing dots and spaces
    // trimmed. Length is judged before resolving: the third case becomes \\?\C:\x\f.txt though it
    // ends up short. An already long form passes through unchanged.
    const Case cases[] = {
        {"C:\\a\\b.txt", L"C:\\a\\b.txt"},
        {"C:/a/../b.txt.", L"C:/a/../b.txt."},  // short: Win32 itself normalises it
        {"C:\\" + deep + "\\..\\x\\f.txt. ", L"\\\\?\\C:\\x\\f.txt"},
        {"C:/" + deep + "/f.txt", L"\\\\?\\C:\\" + wideDeep + L"\\f.txt"},
        {"\\\\host\\share\\" + deep, L"\\\\?\\UNC\\host\\share\\" + wideDeep},
        {"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + wideDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_TRUE(platform::WidePath(c.path) == c.wide)
            << platform::Narrow(platform::WidePath(c.path));
    }
}

class LongPathTest : public testing_support::ScratchDirTest {};

TEST_F(LongPathTest, AFileDeeperThanTheClassicLimitIsEncryptedAndDecrypted) {
    std::string folder = dir_;
    // Each pass adds 61 characters until the folder reaches MAX_PATH; from a 40-character scratch
    // path that takes four passes, to 284. Folders are made through WidePath because a classic
    // path fails past the limit.
    while (folder.size() < MAX_PATH) {
        folder += "\\" + std::string(60, 'f');
        ASSERT_TRUE(CreateDirectoryW(platform::WidePath(folder).c_str(), nullptr)) << folder.size();
    }
    // The source itself lies past the limit, so each step of both jobs must take the long form.
    const std::string source = folder + "\\长路径.txt";
    WriteFileBytes(source, PatternBytes(1000));
    auto encrypt = MakeJob(source, OP_ENCRYPT);
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    auto decrypt = MakeJob(folder + "\\长路径_加密.txt", OP_DECRYPT);
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(ReadFileBytes(folder + "\\长路径_加密_解密.txt"), PatternBytes(1000));
}

// A share of its own per test, \\quorvel\NAME: Wine takes \\HOST\SHARE from the
// prefix's dosdevices\unc\HOST\SHARE folder, as a network drive would hold it.
class ShareTest : public testing_support::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        const char* prefix = std::getenv("WINEPREFIX");
        // GTEST_SKIP returns from SetUp; shareFolder_ then stays empty, and TearDown skips the
        // share.
        if (prefix == nullptr) {
            GTEST_SKIP() << "shares are made in a Wine prefix's dosdevices folder";
        }
        // The share takes the scratch folder's base name, so each test gets a share of its own.
        share_ = platform::BaseNameOf(dir_);
        // Under Wine, Z: is the Unix root, so Z: plus the prefix reaches the prefix's folder from
        // Windows paths.
        std::string folder = "Z:" + std::string(prefix);
        std::replace(folder.begin(), folder.end(), '/', '\\');
        for (const std::string name : {"dosdevices", "unc", "quorvel"}) {
            folder += "\\" + name;
            // Results are not checked, since these folders may already be there from earlier
            // tests; only the share's own folder must be new.
            CreateDirectoryW(platform::Widen(folder).c_str(), nullptr);
        }
        shareFolder_ = folder + "\\" + share_;
        ASSERT_TRUE(CreateDirectoryW(platform::Widen(shareFolder_).c_str(), nullptr));
    }
    void TearDown() override {
        std::error_code ignored;
        // Folders made through the share go first, then the folder backing it; errors are ignored
        // so cleanup always reaches the base TearDown.
        for (const auto& folder : folders_) {
            fs::remove_all(FsPath(folder), ignored);
        }
        if (!shareFolder_.empty()) {
            fs::remove_all(FsPath(shareFolder_), ignored);
        }
        ScratchDirTest::TearDown();
    }

    // The share's root as a user names it.
    std::string Share() const { return "\\\\quorvel\\" + share_; }

    std::string share_;
    std::string shareFolder_;
    // Each case's folder, recorded for TearDown.
    std::vector<std::string> folders_;
};

TEST_F(ShareTest, FilesOnAShareAreDoneUnderTheNamesAsTyped) {
    // Two 100-character folders push the share's path past the classic limit.
    const std::string deep = std::string(100, 'd') + "\\" + std::string(100, 'e');
    struct Case {
        const char* name;
        std::string folder;
    };
    // The build maps Q: to a share of the prefix, as "Map network drive" does.
    ASSERT_NE(GetDriveTypeW(L"Q:\\"), DWORD{DRIVE_NO_ROOT_DIR});
    const std::vector<Case> cases = {
        {"a share's path", Share() + "\\dir"},
        {"a drive mapped to a share", "Q:\\" + share_},
        {"a share's path past the classic limit", Share() + "\\" + deep},
        {"the long form of a share's path", "\\\\?\\UNC\\quorvel\\" + share_ + "\\" + deep},
    };
    const std::string plain = PatternBytes(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(FsPath(c.folder));
        folders_.push_back(c.folder);
        const std::string source = c.folder + "\\共享.txt";
        WriteFileBytes(source, plain);
        auto encrypt = MakeJob(source, OP_ENCRYPT);
        ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
        auto decrypt = MakeJob(c.folder + "\\共享_加密.txt", OP_DECRYPT);
        ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
        EXPECT_EQ(ReadFileBytes(c.folder + "\\共享_加密_解密.txt"), plain);
        // In-place encryption then in-place decryption must bring the source back to its plain
        // bytes and leave no .tmp file beside it.
        for (const bool replace : {true, false}) {
            auto inPlace = MakeJob(source, replace ? OP_ENCRYPT : OP_DECRYPT, 9, 0, "", true);
            ASSERT_TRUE(replace ? inPlace.EncryptFile() : inPlace.DecryptFile()) << inPlace.Summary;
        }
        EXPECT_EQ(ReadFileBytes(source), plain);
        EXPECT_FALSE(testing_support::PathExists(source + ".tmp"));
    }
}

TEST_F(ShareTest, AShareRootStandsForTheFilesUnderIt) {
    fs::create_directories(FsPath(Share() + "\\sub"));
    WriteFileBytes(Share() + "\\a.txt", "a");
    WriteFileBytes(Share() + "\\sub\\b.txt", "b");
    // A share root given as an argument is walked like a folder, its subfolder included, and
    // nothing is reported unreadable.
    const ExpandedFiles expanded = ExpandFolders({Share()});
    EXPECT_EQ(expanded.Files,
              (std::vector<std::string>{Share() + "\\a.txt", Share() + "\\sub\\b.txt"}));
    EXPECT_TRUE(expanded.Unreadable.empty());
}

}  // namespace
