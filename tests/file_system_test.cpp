// The file job on the file systems users carry files on: exFAT and FAT sticks,
// NTFS through ntfs-3g, SSHFS shares, each mounted by the test as a desktop would.
// Where the file system has neither a rename that refuses nor hard links, the
// final name is reserved first; the results and texts are those of a local disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "platform/File.h"
#include "tests/support/FileFault.h"
#include "tests/support/FileSystemMount.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using platform::FileCall;
using testing_support::FileFaultScope;
using testing_support::FileStepScope;
using testing_support::FileSystemMount;
using testing_support::HeadText;
using testing_support::MakeJob;
using testing_support::NamesIn;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

struct FileSystemKind {
    const char* name;
    // Without them the final name is reserved by an exclusive create.
    bool hardLinks;
};

// Names the row in the test's listing.
void PrintTo(const FileSystemKind& kind, std::ostream* out) {
    *out << kind.name;
}

class FileSystemTest : public testing_support::ScratchDirTest,
                       public ::testing::WithParamInterface<FileSystemKind> {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        mount_ = std::make_unique<FileSystemMount>(GetParam().name, Path("fs"));
        if (mount_->Unavailable()) {
            GTEST_SKIP() << GetParam().name << " cannot be mounted here: " << mount_->Reason();
        }
        ASSERT_TRUE(mount_->Mounted()) << mount_->Reason();
        // A folder below the top, where a trash of the file system would go.
        stick_ = mount_->Root() + "/files";
        fs::create_directory(stick_);
        local_ = Path("local");
        fs::create_directory(local_);
    }
    void TearDown() override {
        mount_.reset();
        ScratchDirTest::TearDown();
    }

    std::string OnStick(const std::string& name) const { return stick_ + "/" + name; }

    std::unique_ptr<FileSystemMount> mount_;
    std::string stick_;
    std::string local_;
};

const std::string& Plain() {
    static const std::string bytes = PatternBytes(3 * BLOCK_SIZE + 77);
    return bytes;
}

const std::string& Protected() {
    static const std::string bytes = ProtectedBytes(HeadText("07", '0', ""), Plain(), 7);
    return bytes;
}

TEST_P(FileSystemTest, EachOperationGivesTheLocalDisksResult) {
    struct Case {
        const char* name;
        std::int32_t operation;
        bool replace;
        const std::string& source;
        const char* result;
    };
    const Case cases[] = {
        {"encrypt beside", OP_ENCRYPT, false, Plain(), "f_加密.txt"},
        {"encrypt in place", OP_ENCRYPT, true, Plain(), "f.txt"},
        {"decrypt beside", OP_DECRYPT, false, Protected(), "f_解密.txt"},
        {"decrypt in place", OP_DECRYPT, true, Protected(), "f.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& dir : {local_, stick_}) {
            fs::remove_all(dir + "/f.txt");
            fs::remove_all(dir + "/" + c.result);
            WriteFileBytes(dir + "/f.txt", c.source);
        }
        auto local = MakeJob(local_ + "/f.txt", c.operation, 7, 0, "", c.replace);
        auto onStick = MakeJob(OnStick("f.txt"), c.operation, 7, 0, "", c.replace);
        const bool localDone =
            c.operation == OP_ENCRYPT ? local.EncryptFile() : local.DecryptFile();
        const bool stickDone =
            c.operation == OP_ENCRYPT ? onStick.EncryptFile() : onStick.DecryptFile();
        EXPECT_TRUE(localDone) << local.Summary;
        EXPECT_EQ(onStick.Summary, local.Summary);
        EXPECT_EQ(stickDone, localDone);
        EXPECT_EQ(ReadFileBytes(OnStick(c.result)), ReadFileBytes(local_ + "/" + c.result));
        EXPECT_EQ(NamesIn(stick_), NamesIn(local_));

        // A second run finds its older result under the final name and refreshes it.
        if (!c.replace) {
            const std::string result = ReadFileBytes(OnStick(c.result));
            auto again = MakeJob(OnStick("f.txt"), c.operation, 7, 0, "", false);
            EXPECT_TRUE(c.operation == OP_ENCRYPT ? again.EncryptFile() : again.DecryptFile())
                << again.Summary;
            EXPECT_EQ(ReadFileBytes(OnStick(c.result)), result);
            EXPECT_FALSE(testing_support::PathExists(OnStick("f.txt.tmp")));
        }
    }
}

// Another program takes the free final name at the commit: before the rename, or,
// where the name is reserved first, in place of the reservation. Its file stays.
// An edited copy in the result's way goes to the trash of its own file system,
// at the top, its record's path relative to that top.
TEST_P(FileSystemTest, AnEditedCopyInTheWayGoesToTheTrashOfItsFileSystem) {
    WriteFileBytes(OnStick("f.txt"), Protected());
    WriteFileBytes(OnStick("f_解密.txt"), "edited");
    auto job = MakeJob(OnStick("f.txt"), OP_DECRYPT);
    ASSERT_TRUE(job.DecryptFile()) << job.Summary;
    EXPECT_EQ(job.Summary, "完成,原有的目标文件 " + OnStick("f_解密.txt") + " 已移到回收站");
    EXPECT_EQ(ReadFileBytes(OnStick("f_解密.txt")), Plain());
    EXPECT_EQ(NamesIn(stick_), (std::vector<std::string>{"f.txt", "f_解密.txt"}));
    const std::string trash = mount_->Root() + "/.Trash-" + std::to_string(::getuid());
    EXPECT_EQ(ReadFileBytes(trash + "/files/f_解密.txt"), "edited");
    const std::string record = ReadFileBytes(trash + "/info/f_解密.txt.trashinfo");
    EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=files/f_%E8%A7%A3%E5%AF%86.txt\n"))
        << record;
}

TEST_P(FileSystemTest, ANameTakenAtTheCommitIsLeftToItsOwner) {
    struct Case {
        const char* name;
        FileCall step;
    };
    const Case cases[] = {
        {"the name appears before the rename", FileCall::Rename},
        {"the reservation is replaced by another file", FileCall::Reserve},
    };
    const std::string appeared =
        "目标文件 " + OnStick("f_加密.txt") + " 在处理期间出现,未做任何改动";
    for (const auto& c : cases) {
        // Only a file system without hard links reserves the name.
        if (c.step == FileCall::Reserve && GetParam().hardLinks) {
            continue;
        }
        SCOPED_TRACE(c.name);
        fs::remove_all(stick_);
        fs::create_directory(stick_);
        WriteFileBytes(OnStick("f.txt"), Plain());
        bool acted = false;
        auto job = MakeJob(OnStick("f.txt"), OP_ENCRYPT);
        {
            const FileStepScope other(c.step, [&] {
                fs::remove(OnStick("f_加密.txt"));
                WriteFileBytes(OnStick("f_加密.txt"), "theirs");
                acted = true;
            });
            EXPECT_FALSE(job.EncryptFile());
        }
        ASSERT_TRUE(acted);
        EXPECT_EQ(job.Summary, appeared);
        EXPECT_EQ(ReadFileBytes(OnStick("f_加密.txt")), "theirs");
        EXPECT_EQ(ReadFileBytes(OnStick("f.txt")), Plain());
        EXPECT_EQ(NamesIn(stick_), (std::vector<std::string>{"f.txt", "f_加密.txt"}));
    }
}

TEST_P(FileSystemTest, AFailedRenameOverTheReservationRemovesIt) {
    if (GetParam().hardLinks) {
        GTEST_SKIP() << GetParam().name << " has hard links: no name is reserved";
    }
    WriteFileBytes(OnStick("f.txt"), Plain());
    auto job = MakeJob(OnStick("f.txt"), OP_ENCRYPT);
    {
        const FileFaultScope fault(FileCall::Reserve, 0, EIO);
        EXPECT_FALSE(job.EncryptFile());
    }
    EXPECT_EQ(job.Summary, "无法改名为目标文件: " + platform::ErrorText(EIO) + ",原文件未改变");
    EXPECT_EQ(NamesIn(stick_), std::vector<std::string>{"f.txt"});
    EXPECT_EQ(ReadFileBytes(OnStick("f.txt")), Plain());
}

// Killed at its commit, a run leaves its temporary file and, where the name was
// reserved, an empty file under it; the next run names both in one refusal before
// anything changes, encrypting or decrypting.
TEST_P(FileSystemTest, AKillAtTheCommitLeavesWhatTheNextRunNames) {
    const FileCall commit = GetParam().hardLinks ? FileCall::Rename : FileCall::Reserve;
    for (const std::int32_t operation : {OP_ENCRYPT, OP_DECRYPT}) {
        const bool encrypt = operation == OP_ENCRYPT;
        SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
        fs::remove_all(stick_);
        fs::create_directory(stick_);
        const std::string& source = encrypt ? Plain() : Protected();
        const std::string result = encrypt ? "f_加密.txt" : "f_解密.txt";
        WriteFileBytes(OnStick("f.txt"), source);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const FileStepScope kill(commit, [] { ::kill(::getpid(), SIGKILL); });
            auto job = MakeJob(OnStick("f.txt"), operation);
            encrypt ? job.EncryptFile() : job.DecryptFile();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::vector<std::string> left = {"f.txt", "f.txt.tmp"};
        if (!GetParam().hardLinks) {
            left.push_back(result);
            EXPECT_EQ(ReadFileBytes(OnStick(result)), "");
        }
        EXPECT_EQ(NamesIn(stick_), left);
        EXPECT_EQ(ReadFileBytes(OnStick("f.txt")), source);

        auto next = MakeJob(OnStick("f.txt"), operation);
        EXPECT_FALSE(encrypt ? next.EncryptFile() : next.DecryptFile());
        EXPECT_EQ(next.Summary, GetParam().hardLinks
                                    ? "临时文件 " + OnStick("f.txt.tmp") + " 已存在,未做任何改动"
                                    : "临时文件 " + OnStick("f.txt.tmp") + " 和空的目标文件 " +
                                          OnStick(result) +
                                          " 都已存在(可能是中断的运行留下的),未做任何改动");
        EXPECT_EQ(NamesIn(stick_), left);
        for (const std::string& leftover : left) {
            if (leftover != "f.txt") {
                fs::remove(OnStick(leftover));
            }
        }
        EXPECT_TRUE(encrypt ? next.EncryptFile() : next.DecryptFile()) << next.Summary;
        EXPECT_EQ(NamesIn(stick_), (std::vector<std::string>{"f.txt", result}));
    }
}

INSTANTIATE_TEST_SUITE_P(Mounted, FileSystemTest,
                         ::testing::Values(FileSystemKind{"exfat", false},
                                           FileSystemKind{"ntfs", true},
                                           FileSystemKind{"sshfs", true}),
                         [](const ::testing::TestParamInfo<FileSystemKind>& row) {
                             return std::string(row.param.name);
                         });

// FAT keeps no file of 4 GiB or more. The FUSE driver writes too slowly to make
// such a source on it, so a sparse file of the local disk is bound onto a name on
// the stick: the result would be made beside it, on FAT.
using FatLimitTest = testing_support::ScratchDirTest;

TEST_F(FatLimitTest, AResultPastTheLimitIsRefusedBeforeWriting) {
    FileSystemMount fat("fat", Path("fs"));
    if (fat.Unavailable()) {
        GTEST_SKIP() << "FAT cannot be mounted here: " << fat.Reason();
    }
    ASSERT_TRUE(fat.Mounted()) << fat.Reason();
    const std::string stick = fat.Root();
    platform::FolderHandle folder;
    ASSERT_EQ(folder.Open(stick), 0);
    EXPECT_EQ(folder.LargestFile(), std::optional<std::uint64_t>(0xFFFFFFFFu));
    platform::FolderHandle local;
    ASSERT_EQ(local.Open(dir_), 0);
    EXPECT_EQ(local.LargestFile(), std::nullopt);

    // Its result would be 4 GiB exactly.
    WriteFileBytes(Path("big.bin"), "");
    fs::resize_file(Path("big.bin"), std::uintmax_t{0x100000000} - HEAD_SIZE);
    WriteFileBytes(stick + "/big.bin", "");
    if (const int error = testing_support::BindFile(Path("big.bin"), stick + "/big.bin");
        error != 0) {
        GTEST_SKIP() << "a file cannot be bound onto the FAT mount here: "
                     << platform::ErrorText(error);
    }
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "in place" : "beside");
        auto job = MakeJob(stick + "/big.bin", OP_ENCRYPT, 9, 0, "", replace);
        EXPECT_FALSE(job.EncryptFile());
        EXPECT_EQ(job.Summary, "结果文件将超过此文件系统允许的最大文件大小,未做任何改动");
        EXPECT_EQ(NamesIn(stick), std::vector<std::string>{"big.bin"});
    }
    testing_support::UnbindFile(stick + "/big.bin");
}

}  // namespace
