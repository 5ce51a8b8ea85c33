// Faults of file systems of their own under the built quorvel-cli: a disk that
// fills up, a folder on a read-only mount.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/File.h"
#include "tests/ReliabilityTest.h"
#include "tests/TmpfsMount.h"

namespace {

using testing_support::Plain;
using testing_support::Protected;
using testing_support::ReadFileBytes;
using testing_support::ReliabilityTest;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::TmpfsMount;
using testing_support::WriteFileBytes;

using Lines = std::vector<std::string>;

// Faults made with file systems of their own; skipped where mounting is not allowed.
class MountedFaultTest : public ReliabilityTest {
  protected:
    void SetUp() override {
        ReliabilityTest::SetUp();
        const TmpfsMount probe(Work("probe"), "size=64k");
        if (probe.error() == EPERM || probe.error() == EACCES) {
            GTEST_SKIP() << "mounting a tmpfs is not permitted here ("
                         << platform::ErrorText(probe.error())
                         << "); these faults need root with CAP_SYS_ADMIN";
        }
        ASSERT_EQ(probe.error(), 0) << platform::ErrorText(probe.error());
    }
};

TEST_F(MountedFaultTest, FullDiskFailsTheFileCleanlyAndTheBatchGoesOn) {
    const std::string noSpace = platform::ErrorText(ENOSPC);
    struct Case {
        const char* name;
        std::string mountOptions;
        std::vector<std::string> args;
        std::string source;
        std::string summary;
        std::string logEntry;
    };
    // The source fits the 4 MiB file system; a second copy of it does not.
    const Case cases[] = {
        {"encrypt",
         "size=4m",
         {"encrypt"},
         Plain(),
         "写入临时文件出错: " + noSpace,
         "full/big.bin.tmp write error: " + noSpace},
        {"encrypt in place",
         "size=4m",
         {"encrypt", "-r"},
         Plain(),
         "写入临时文件出错: " + noSpace,
         "full/big.bin.tmp write error: " + noSpace},
        {"decrypt",
         "size=4m",
         {"decrypt"},
         Protected(),
         "写入临时文件出错: " + noSpace,
         "full/big.bin.tmp write error: " + noSpace},
        {"decrypt in place",
         "size=4m",
         {"decrypt", "-r"},
         Protected(),
         "写入临时文件出错: " + noSpace,
         "full/big.bin.tmp write error: " + noSpace},
        // No inode left: the temporary file cannot even be created.
        {"encrypt, no inode left",
         "size=4m,nr_inodes=2",
         {"encrypt"},
         Plain(),
         "无法创建临时文件: " + noSpace,
         "full/big.bin.tmp can't be created: " + noSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        TmpfsMount full(Work("full"), c.mountOptions);
        ASSERT_EQ(full.error(), 0) << platform::ErrorText(full.error());
        WriteFileBytes(Work("full/big.bin"), c.source);
        const std::string next = c.args[0] == "encrypt" ? "next" : Protected().substr(0, 500);
        WriteFileBytes(Work("next.bin"), next);

        auto args = c.args;
        args.insert(args.end(), {"-q", "full/big.bin", "next.bin"});
        const RunResult run = Cli(args);

        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out), (Lines{"full/big.bin: " + c.summary, "next.bin: 完成"}));
        EXPECT_EQ(WorkListing(Work("full")), Lines{"big.bin"});
        EXPECT_TRUE(ReadFileBytes(Work("full/big.bin")) == c.source) << "the source was changed";
        EXPECT_NE(Log().find(c.logEntry), std::string::npos) << Log();
        Lines work = {"full", "next.bin", "trace.log"};
        if (c.args.back() != "-r") {
            work.push_back(c.args[0] == "encrypt" ? "next_加密.bin" : "next_解密.bin");
        }
        std::sort(work.begin(), work.end());
        EXPECT_EQ(WorkListing(), work) << "the next file was not done";
    }
}

TEST_F(MountedFaultTest, ReadOnlyDirectoryRefusesTheTempAndTheBatchGoesOn) {
    const std::string readOnly = platform::ErrorText(EROFS);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string source;
    };
    const Case cases[] = {
        {"encrypt", {"encrypt"}, Plain().substr(0, 5000)},
        {"encrypt in place", {"encrypt", "--replace"}, Plain().substr(0, 5000)},
        {"decrypt in place", {"decrypt", "--replace"}, Protected().substr(0, 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        // Root ignores permission bits, so the directory is made read-only by its mount.
        TmpfsMount ro(Work("ro"), "size=1m");
        ASSERT_EQ(ro.error(), 0) << platform::ErrorText(ro.error());
        WriteFileBytes(Work("ro/f.bin"), c.source);
        ASSERT_EQ(ro.RemountReadOnly(), 0);
        WriteFileBytes(Work("next.bin"), c.source);

        auto args = c.args;
        args.insert(args.end(), {"ro/f.bin", "next.bin"});
        const RunResult run = Cli(args);

        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out),
                  (Lines{"ro/f.bin: 无法创建临时文件: " + readOnly, "next.bin: 完成"}));
        EXPECT_NE(Log().find("ro/f.bin.tmp can't be created: " + readOnly), std::string::npos);
        EXPECT_EQ(WorkListing(Work("ro")), Lines{"f.bin"});
        EXPECT_EQ(ReadFileBytes(Work("ro/f.bin")), c.source);
    }
}

// A file in the result's way on a file system of its own goes to that file
// system's trash at its top: an administrator's shared sticky .Trash/$uid, else
// .Trash-$uid. Where neither can be had (no inode left, a file of that name), the
// item is refused, the file in the way stays, and the batch goes on.
TEST_F(MountedFaultTest, FileInTheWayGoesToTheTrashOfItsFileSystem) {
    const std::string uid = std::to_string(::getuid());
    enum class Top { Free, SharedTrash, NoInodeLeft, FileWhereTheTrashGoes };
    struct Case {
        const char* name;
        std::string mountOptions;
        Top top;
        int error;
    };
    // Four inodes: the top folder, the source, the file in the way, the temporary file.
    const Case cases[] = {
        {"the top's own trash", "size=1m", Top::Free, 0},
        {"the administrator's shared trash", "size=1m", Top::SharedTrash, 0},
        {"no inode left for a trash", "size=1m,nr_inodes=4", Top::NoInodeLeft, ENOSPC},
        {"a file where the trash would be", "size=1m", Top::FileWhereTheTrashGoes, ENOTDIR},
    };
    const std::string source = Protected().substr(0, 5000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        TmpfsMount top(Work("m"), c.mountOptions);
        ASSERT_EQ(top.error(), 0) << platform::ErrorText(top.error());
        WriteFileBytes(Work("m/f.bin"), source);
        WriteFileBytes(Work("m/f_解密.bin"), "edited");
        Lines topListing = {"f.bin", "f_解密.bin"};
        std::string trash = Work("m/.Trash-" + uid);
        if (c.top == Top::SharedTrash) {
            ASSERT_EQ(::mkdir(Work("m/.Trash").c_str(), 01777), 0);
            ASSERT_EQ(::chmod(Work("m/.Trash").c_str(), 01777), 0);
            trash = Work("m/.Trash/" + uid);
            topListing.push_back(".Trash");
        } else if (c.top == Top::FileWhereTheTrashGoes) {
            WriteFileBytes(trash, "not a folder");
            topListing.push_back(".Trash-" + uid);
        } else if (c.error == 0) {
            topListing.push_back(".Trash-" + uid);
        }
        std::sort(topListing.begin(), topListing.end());
        WriteFileBytes(Work("next.bin"), source);

        const RunResult run = Cli({"decrypt", "-q", "m/f.bin", "next.bin"});

        if (c.error == 0) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(ResultLines(run.out),
                      (Lines{"m/f.bin: 完成,原有的目标文件 m/f_解密.bin 已移到回收站",
                             "next.bin: 完成"}));
            EXPECT_EQ(ReadFileBytes(trash + "/files/f_解密.bin"), "edited");
            // The path in the record is relative to the top of its file system.
            const std::string record = ReadFileBytes(trash + "/info/f_解密.bin.trashinfo");
            EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=f_%E8%A7%A3%E5%AF%86.bin\n"))
                << record;
            EXPECT_NE(Log().find("m/f_解密.bin was in the way and was moved to the trash: "),
                      std::string::npos)
                << Log();
            EXPECT_TRUE(ReadFileBytes(Work("m/f_解密.bin")) == Plain().substr(0, 5000 - 34));
        } else {
            const std::string reason = platform::ErrorText(c.error);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(
                ResultLines(run.out),
                (Lines{"m/f.bin: 目标文件 m/f_解密.bin 无法移到回收站: " + reason + ",未做任何改动",
                       "next.bin: 完成"}));
            EXPECT_NE(
                Log().find("m/f_解密.bin is in the way and can't be moved to the trash: " + reason),
                std::string::npos)
                << Log();
            EXPECT_EQ(ReadFileBytes(Work("m/f_解密.bin")), "edited");
        }
        EXPECT_EQ(WorkListing(Work("m")), topListing);
        EXPECT_TRUE(ReadFileBytes(Work("m/f.bin")) == source) << "the source was changed";
    }
}

}  // namespace
