// Faults of file systems of their own under the built quorvel-cli: a disk that
// fills up, a folder on a read-only mount.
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

}  // namespace
