// Real faults under the built quorvel-cli: a file system that fills up or turns
// read-only, a kill in the middle of a file, and hostile names and headers.
#include <fcntl.h>
#include <linux/ptrace.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FileFormat.h"
#include "platform/File.h"
#include "tests/CliRun.h"
#include "tests/ProtectedFile.h"
#include "tests/TestSupport.h"
#include "tests/TmpfsMount.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliTest;
using testing_support::FileState;
using testing_support::HeadText;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::StateOf;
using testing_support::TmpfsMount;
using testing_support::WriteFileBytes;

using Lines = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

// Fixture shared by the fault tests below; each test loops over its own cases inside one test
// body, so state must be reset by hand between cases.
class ReliabilityTest : public CliTest {
  protected:
    // Empties the work directory by removing and recreating it, so a case never sees the files,
    // temporaries or trace.log of the case before it; every case loop calls it first.
    void FreshWork() {
        fs::remove_all(work_);
        fs::create_directory(work_);
    }
    // The CLI's trace log in the work directory; read anew on each call, so it reflects the latest
    // run.
    std::string Log() const { return ReadFileBytes(Work("trace.log")); }
};

// Faults made with file systems of their own; skipped where mounting is not allowed.
class MountedFaultTest : public ReliabilityTest {
  protected:
    // Probes with a throwaway 64 KiB tmpfs before any case runs: a permission refusal (EPERM or
    // EACCES) skips the whole test, while any other mount error fails it outright rather than
    // hiding a broken setup.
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

// Made on first use, not at the start of every test process.
const std::string& Plain() {
    // Built once, on the first call, and shared by every later caller; 3 << 20 is 3,145,728 bytes,
    // which fits the 4 MiB file systems below once but not twice.
    static const std::string bytes = PatternBytes(3 << 20);
    return bytes;
}

const std::string& Protected() {
    // The plain pattern protected at grade 07 with flag 0 and no password, reused as the source of
    // the decrypt cases.
    static const std::string bytes = ProtectedBytes(HeadText("07", '0', ""), Plain(), 7);
    return bytes;
}

// The disk cases put the source on a tmpfs too small for a second copy, so the temporary file runs
// out of space (or, with two inodes, cannot be made at all); the CLI must report it, remove the
// temporary, leave the source alone and still finish the next file.
TEST_F(MountedFaultTest, FullDiskFailsTheFileCleanlyAndTheBatchGoesOn) {
    const std::string noSpace = platform::ErrorText(ENOSPC);
    // summary is the expected text after "full/big.bin: " on the result line; logEntry is a piece
    // that must appear somewhere in trace.log.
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
    // SCOPED_TRACE tags every failure with the case name, since all cases share this one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        // Mounted after FreshWork, so the mount point is an empty directory inside the fresh work
        // directory.
        TmpfsMount full(Work("full"), c.mountOptions);
        ASSERT_EQ(full.error(), 0) << platform::ErrorText(full.error());
        WriteFileBytes(Work("full/big.bin"), c.source);
        // The second file lies outside the full mount, so it has room; for decrypt it is a
        // 500-byte cut of the protected file, which the test expects to finish.
        const std::string next = c.args[0] == "encrypt" ? "next" : Protected().substr(0, 500);
        WriteFileBytes(Work("next.bin"), next);

        auto args = c.args;
        // -q goes after the subcommand and its flags; big.bin is first so its failure comes before
        // next.bin is tried.
        args.insert(args.end(), {"-q", "full/big.bin", "next.bin"});
        const RunResult run = Cli(args);

        // Exit code 1 here means one file failed while the batch still ran to its end.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out), (Lines{"full/big.bin: " + c.summary, "next.bin: 完成"}));
        // Only the source is left on the full file system: the partial big.bin.tmp must have been
        // removed.
        EXPECT_EQ(WorkListing(Work("full")), Lines{"big.bin"});
        EXPECT_TRUE(ReadFileBytes(Work("full/big.bin")) == c.source) << "the source was changed";
        EXPECT_NE(Log().find(c.logEntry), std::string::npos) << Log();
        Lines work = {"full", "next.bin", "trace.log"};
        // Without -r a result file appears beside next.bin; in place (-r) the result replaces
        // next.bin under its own name, so no new name is added.
        if (c.args.back() != "-r") {
            work.push_back(c.args[0] == "encrypt" ? "next_加密.bin" : "next_解密.bin");
        }
        // WorkListing is compared with a sorted list, so the expected names are sorted the same
        // way.
        std::sort(work.begin(), work.end());
        EXPECT_EQ(WorkListing(), work) << "the next file was not done";
    }
}

// A process killed while writing its temporary leaves that temporary behind; the test checks the
// source is untouched and that a second run refuses to overwrite or delete the leftover, reports
// it, and goes on with after.bin.
TEST_F(ReliabilityTest, KilledMidFileLeavesAtMostTheTempWhichTheNextRunKeeps) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // No plain decrypt case is listed, only decrypt in place.
    const Case cases[] = {
        {"encrypt", {"encrypt"}},
        {"encrypt in place", {"encrypt", "--replace"}},
        {"decrypt in place", {"decrypt", "--replace"}},
    };
    // 4 << 30 is 4 GiB, written as a sparse file so the work takes long enough to be caught
    // mid-way without using that much disk.
    constexpr off_t kBigSize = off_t{4} << 30;
    // Enough that the kill lands while the body is being written.
    constexpr off_t kWrittenBeforeKill = off_t{32} << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        testing_support::WriteSparseFile(Work("big.bin"), kBigSize);
        if (c.args[0] == "decrypt") {
            // For decrypt the sparse file gets a grade-11 protected header over its first bytes;
            // the rest stays zeros, which the decrypt then works through.
            const std::string head = ProtectedBytes(HeadText("11", '0', ""), "", 11);
            // The header is written with pwrite at offset 0 over the existing file, which keeps
            // its 4 GiB size; rewriting the whole file would not.
            const int fd = ::open(Work("big.bin").c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
            ::close(fd);
        }
        // after.bin must be a file the subcommand can finish: a 99-byte cut of the protected file
        // for decrypt, a single byte for encrypt.
        WriteFileBytes(Work("after.bin"), c.args[0] == "decrypt" ? Protected().substr(0, 99) : "x");
        // The source's state is taken before the run, so any change by the killed run or the
        // second run shows up.
        const FileState before = StateOf(Work("big.bin"));
        auto args = c.args;
        args.insert(args.end(), {"-q", "big.bin", "after.bin"});

        // Start runs the CLI without waiting for it, so the test can watch the temporary grow and
        // kill the process at the chosen point.
        const pid_t pid = Start(args);
        const std::string tmp = Work("big.bin.tmp");
        // Polls the temporary's size; stat fails until the file exists, so the condition holds
        // only once 32 MiB have been written to it.
        EXPECT_TRUE(testing_support::WaitUntil([&] {
            struct stat info {};
            return ::stat(tmp.c_str(), &info) == 0 && info.st_size >= kWrittenBeforeKill;
        }));
        // SIGKILL cannot be caught, so the CLI gets no chance to remove the temporary or print a
        // result.
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        // Finish collects the killed process; with exit codes reported as 1000 plus the signal
        // number, SIGKILL (9) reads as 1009.
        RunResult run = Finish(pid);

        EXPECT_EQ(run.exitCode, 1000 + SIGKILL);
        // Exactly the source, the untouched after.bin, the leftover temporary and the log: the
        // kill came before any result file or rename.
        EXPECT_EQ(WorkListing(), (Lines{"after.bin", "big.bin", "big.bin.tmp", "trace.log"}));
        EXPECT_TRUE(StateOf(Work("big.bin")) == before) << "the source was changed";
        // The leftover's state is kept so the second run can be shown not to have touched it.
        const FileState leftOver = StateOf(tmp);

        // The next run keeps its hands off the leftover and goes on with the batch.
        run = Cli(args);
        // The second run uses the same arguments; its exit code is 1 because big.bin is refused
        // while after.bin still completes.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out),
                  (Lines{"big.bin: 临时文件 big.bin.tmp 已存在,未做任何改动", "after.bin: 完成"}));
        EXPECT_NE(Log().find("big.bin.tmp already exists!"), std::string::npos) << Log();
        EXPECT_TRUE(StateOf(tmp) == leftOver) << "the leftover temporary file was touched";
        EXPECT_TRUE(StateOf(Work("big.bin")) == before) << "the source was changed";
    }
}

// A read-only mount makes creating the temporary fail with EROFS, and the rest of the batch must
// still run.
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
    // Each case mounts its own tmpfs, so the read-only state of one case does not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        // Root ignores permission bits, so the directory is made read-only by its mount.
        TmpfsMount ro(Work("ro"), "size=1m");
        ASSERT_EQ(ro.error(), 0) << platform::ErrorText(ro.error());
        // The source is written while the mount is still writable; only then is it remounted
        // read-only.
        WriteFileBytes(Work("ro/f.bin"), c.source);
        // From here the CLI cannot create f.bin.tmp next to the source, so the failure happens at
        // the very first step.
        ASSERT_EQ(ro.RemountReadOnly(), 0);
        // next.bin sits in the writable work directory, so it is expected to finish.
        WriteFileBytes(Work("next.bin"), c.source);

        auto args = c.args;
        // No -q here, so the result lines are checked as the CLI prints them without that flag.
        args.insert(args.end(), {"ro/f.bin", "next.bin"});
        const RunResult run = Cli(args);

        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out),
                  (Lines{"ro/f.bin: 无法创建临时文件: " + readOnly, "next.bin: 完成"}));
        EXPECT_NE(Log().find("ro/f.bin.tmp can't be created: " + readOnly), std::string::npos);
        // Nothing but the source is on the read-only mount; no temporary could be made there.
        EXPECT_EQ(WorkListing(Work("ro")), Lines{"f.bin"});
        EXPECT_EQ(ReadFileBytes(Work("ro/f.bin")), c.source);
    }
}

// Each row runs in a fresh work directory holding `files` and `links` (name, target);
// afterwards it holds exactly `after`, with the contents given there, and the same links.
struct HostileCase {
    // Row name, shown through SCOPED_TRACE on failure.
    const char* name;
    // Regular files written before the run, as name and contents.
    Files files;
    // Arguments after the program name; -q is inserted after the first one by the loop.
    std::vector<std::string> args;
    // Text fed to the CLI's standard input, used by the --password-file - rows.
    std::string input;
    // Expected exit code; 2 also means no trace.log is expected.
    int exitCode;
    // Expected result lines; empty for the usage errors, which print none.
    Lines lines;
    // Every regular file the directory must hold afterwards, with its exact contents; trace.log
    // and the links are added by the loop.
    Files after;
    // Symbolic links as name and target; they are created before the run and their targets checked
    // afterwards.
    Files links = {};
};

TEST_F(ReliabilityTest, HostileInputGetsAClearAnswer) {
    // One full block plus 3 bytes, so the body spans a block boundary and ends in a partial block.
    const std::string body = PatternBytes(BLOCK_SIZE + 3);
    // A grade-09 header with flag 0 and an empty body, cut to various lengths below to make
    // damaged headers.
    const std::string head = ProtectedBytes(HeadText("09", '0', ""), "", 9);
    // Same grade with flag 1 and a stored password, for the cut-header case that also passes a
    // password file.
    const std::string withPassword = ProtectedBytes(HeadText("09", '1', "pw"), "", 9);
    // The explicit length of 20 keeps the embedded zero bytes that a plain C-string constructor
    // would stop at.
    const std::string garbage("\xff\x00\x01\x80\xfe \n\x7f\xa1\xa1zz\x00\x00\x9f\xe0\x81\x40\x1b",
                              20);
    // Expected result text for anything that is not accepted as a protected file.
    const std::string notProtected = "文件不是加密文件,无法进行解密操作!";
    // Expected result text when the given password does not match the stored one.
    const std::string wrongPassword = "密码不正确,无法解密文件";
    // Every case is checked for its result lines, exit code and a full directory listing, so a
    // stray temporary or result file fails the row.
    const std::vector<HostileCase> cases = {
        // A protected file has all 34 header bytes, a grade of 01..20 and a flag of 0 or 1;
        // anything else is refused and left as it was.
        {"protected file cut to 10 bytes",
         {{"p", head.substr(0, 10)}},
         {"decrypt", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", head.substr(0, 10)}}},
        {"protected file cut to 20 bytes, in place",
         {{"p", head.substr(0, 20)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", head.substr(0, 20)}}},
        {"protected file cut to 33 bytes, with a password",
         {{"p", withPassword.substr(0, 33)}, {"pw", "pw\n"}},
         {"decrypt", "--password-file", "pw", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", withPassword.substr(0, 33)}, {"pw", "pw\n"}}},
        {"header only",
         {{"p", head}},
         {"decrypt", "p"},
         "",
         0,
         {"p: 完成"},
         {{"p", head}, {"p_解密", ""}}},
        {"grade 00",
         {{"p", ProtectedBytes(HeadText("00", '0', ""), body, 0)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("00", '0', ""), body, 0)}}},
        {"grade 25",
         {{"p", ProtectedBytes(HeadText("25", '0', ""), body, 25)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("25", '0', ""), body, 25)}}},
        {"grade -5",
         {{"p", ProtectedBytes(HeadText("-5", '0', ""), body, -5)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("-5", '0', ""), body, -5)}}},
        {"grade xx",
         {{"p", ProtectedBytes(HeadText("xx", '0', ""), body, 0)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("xx", '0', ""), body, 0)}}},
        {"flag 7 with a stored password",
         {{"p", ProtectedBytes(HeadText("04", '7', "secret"), body, 4)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("04", '7', "secret"), body, 4)}}},
        // Not a protected file, so it encrypts like any other.
        {"damaged header encrypted",
         {{"p", head.substr(0, 20)}},
         {"encrypt", "p"},
         "",
         0,
         {"p: 完成"},
         {{"p", head.substr(0, 20)},
          {"p_加密", ProtectedBytes(HeadText("09", '0', ""), head.substr(0, 20), 9)}}},
        {"garbage password area",
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}},
         {"decrypt", "--password-file", "-", "p"},
         "pw\n",
         1,
         {"p: " + wrongPassword},
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}}},
        {"garbage password typed",
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}},
         {"decrypt", "--password-file", "-", "p"},
         garbage.substr(0, 6) + "\n",
         2,
         {},
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}}},
        {"name with spaces",
         {{"my report.txt", body}},
         {"encrypt", "my report.txt"},
         "",
         0,
         {"my report.txt: 完成"},
         {{"my report.txt", body},
          {"my report_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // Taken for options unless the options are ended first.
        {"name with a leading dash",
         {{"-rq.txt", body}},
         {"encrypt", "-rq.txt"},
         "",
         2,
         {},
         {{"-rq.txt", body}}},
        {"name with a leading dash after --",
         {{"-rq.txt", body}},
         {"encrypt", "--", "-rq.txt"},
         "",
         0,
         {"-rq.txt: 完成"},
         {{"-rq.txt", body}, {"-rq_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // The result line stays one line.
        {"name with a newline",
         {{"a\nb.txt", body}},
         {"encrypt", "-r", "a\nb.txt"},
         "",
         0,
         {"a\\nb.txt: 完成"},
         {{"a\nb.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // A backslash is escaped too, so this name does not look like the one above.
        {"name with a backslash and n",
         {{"a\\nb.txt", body}},
         {"encrypt", "-r", "a\\nb.txt"},
         "",
         0,
         {"a\\\\nb.txt: 完成"},
         {{"a\\nb.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        {"name that is not UTF-8",
         {{"\xff\xfe.bin", body}},
         {"encrypt", "\xff\xfe.bin"},
         "",
         0,
         {"\xff\xfe.bin: 完成"},
         {{"\xff\xfe.bin", body},
          {"\xff\xfe_加密.bin", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // A link is read through; the result goes beside the link.
        {"symbolic link",
         {{"real.txt", body}},
         {"encrypt", "link.txt"},
         "",
         0,
         {"link.txt: 完成"},
         {{"link_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}, {"real.txt", body}},
         {{"link.txt", "real.txt"}}},
        // In place would replace the link and leave the file it points to in the clear.
        {"symbolic link in place",
         {{"real.txt", body}},
         {"encrypt", "-r", "link.txt"},
         "",
         1,
         {"link.txt: 源文件是符号链接,不能替换"},
         {{"real.txt", body}},
         {{"link.txt", "real.txt"}}},
        {"dangling symbolic link",
         {},
         {"encrypt", "link.txt"},
         "",
         1,
         {"link.txt: 无法打开文件"},
         {},
         {{"link.txt", "nowhere"}}},
    };
    // Every row gets a fresh directory, so files, links and results of one row never reach the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        for (const auto& [name, bytes] : c.files) {
            WriteFileBytes(Work(name), bytes);
        }
        for (const auto& [name, target] : c.links) {
            // Links are made after the files, and a link target may name a file that was never
            // written.
            fs::create_symlink(target, Work(name));
        }

        auto args = c.args;
        // -q goes right after the subcommand, so in the leading-dash row the name becomes encrypt
        // -q -rq.txt and is still read as options, while after -- it stays a name.
        args.insert(args.begin() + 1, "-q");
        // c.input is passed as standard input, which the password rows read through
        // --password-file -.
        const RunResult run = Cli(args, c.input);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(ResultLines(run.out), c.lines);
        // trace.log is expected in every row and is taken out again below for usage errors.
        Lines expected = {"trace.log"};
        for (const auto& [name, bytes] : c.after) {
            expected.push_back(name);
            // Contents are compared with == rather than EXPECT_EQ, so a mismatch in large binary
            // data is not printed in full; the message gives only the name.
            EXPECT_TRUE(ReadFileBytes(Work(name)) == bytes) << name;
        }
        for (const auto& [name, target] : c.links) {
            expected.push_back(name);
            // The link must still point where it did, so the run did not replace or retarget it.
            EXPECT_EQ(fs::read_symlink(Work(name)), target) << name;
        }
        std::sort(expected.begin(), expected.end());
        Lines listing = WorkListing();
        // Exit code 2 rows expect no trace.log at all; the sorted list otherwise keeps its order
        // when one name is erased.
        if (c.exitCode == 2) {
            // A usage error stops before the log is opened.
            expected.erase(std::find(expected.begin(), expected.end(), "trace.log"));
        }
        // The listing must hold exactly the expected names: no temporaries, no extra results.
        EXPECT_EQ(listing, expected);
    }
}

// The result, whether beside the source or in its place, must get the source's owner and group;
// giving files to another user needs root, so other users skip.
TEST_F(ReliabilityTest, ResultKeepsTheSourceOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    // The owner and group given to the source, chosen to differ from root, which runs the test.
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string source;
        std::string result;
    };
    const Case cases[] = {
        {"encrypt", {"encrypt"}, Plain().substr(0, 5000), "u_加密.txt"},
        {"encrypt in place", {"encrypt", "-r"}, Plain().substr(0, 5000), "u.txt"},
        {"decrypt in place", {"decrypt", "-r"}, Protected().substr(0, 5000), "u.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        WriteFileBytes(Work("u.txt"), c.source);
        ASSERT_EQ(::chown(Work("u.txt").c_str(), kNobody, kNobody), 0);
        // 06755 is set-user-ID and set-group-ID plus rwxr-xr-x; only 0755 may remain on the
        // result.
        ASSERT_EQ(::chmod(Work("u.txt").c_str(), 06755), 0);
        auto args = c.args;
        // No -q here, unlike the other tests; only the exit code and the result's metadata are
        // checked.
        args.push_back("u.txt");

        const RunResult run = Cli(args);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        struct stat info {};
        // For the beside case the result is u_加密.txt; in place it is u.txt itself, now replaced.
        ASSERT_EQ(::stat(Work(c.result).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
        // chown drops the setuid and setgid bits; they must not come back afterwards.
        EXPECT_EQ(info.st_mode & 07777, 0755u);
    }
}

// glibc's <sys/ptrace.h> clashes with the kernel's header that describes
// PTRACE_GET_SYSCALL_INFO, so the call is made directly.
long Trace(long request, pid_t pid, void* address, long data) {
    // ptrace goes through syscall(), so its return is the raw result, -1 with errno on failure,
    // and data is passed through unchanged.
    return ::syscall(SYS_ptrace, request, static_cast<long>(pid), address, data);
}

// Runs the program traced, every thread of it, and at the entry of the first system
// call `stopHere` picks, on any thread, sends it `signal` and lets it run on without
// stopping at system calls: the signal lands at an exact point of the file job.
// Returns nothing when tracing is not allowed here.
std::optional<RunResult> RunSignalledAt(
    const std::string& work, std::vector<std::string> args,
    const std::function<bool(pid_t, const ptrace_syscall_info&)>& stopHere, int signal,
    const std::string& stdoutPath, const std::string& stderrPath) {
    // The program's path becomes argv[0] and is also the path handed to execve.
    args.insert(args.begin(), QUORVEL_CLI);
    const auto argv = testing_support::ArgumentVector(args);
    // LeakSanitizer cannot check a process that stays traced to its end.
    std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
    // Copies the test's environment, merging any ASAN_OPTIONS into the first entry; for example
    // ASAN_OPTIONS=abc becomes ASAN_OPTIONS=detect_leaks=0:abc.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).starts_with("ASAN_OPTIONS=")) {
            // 13 is the length of "ASAN_OPTIONS=", so only the value after the equals sign is
            // appended.
            environment.front() += std::string(":") + (*entry + 13);
        } else {
            environment.emplace_back(*entry);
        }
    }
    // Both vectors are built before fork, so the child only calls execve with them and allocates
    // nothing.
    const auto envp = testing_support::ArgumentVector(environment);
    // Opened with O_CLOEXEC in the parent; the dup2 copies on 1 and 2 do not carry that flag, so
    // only they survive execve into the program.
    const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Child: own session, work directory, redirected output, then it asks to be traced and stops
    // itself so the parent can set options before execve runs.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Exit code 127 marks a setup failure in the child; like 126 below, the parent sees it as
        // an exit at its first wait.
        if (::setsid() < 0 || ::chdir(work.c_str()) != 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        // 126 marks a refused PTRACE_TRACEME, which is how a sandbox that forbids tracing shows
        // up.
        if (Trace(PTRACE_TRACEME, 0, nullptr, 0) != 0) {
            ::_exit(126);
        }
        ::raise(SIGSTOP);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    // The first wait sees either the child's own SIGSTOP or its exit; an exit means it never got
    // to be traced, so the caller is told tracing is not allowed.
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
        return std::nullopt;
    }
    // TRACESYSGOOD marks syscall stops with 0x80, TRACEEXEC reports the execve, TRACECLONE traces
    // new threads too, and EXITKILL kills the program if the test process dies.
    Trace(PTRACE_SETOPTIONS, pid, nullptr,
          PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
    // started turns true at the exec event, so the child's own system calls before execve are
    // never matched.
    bool started = false;
    bool signalled = false;
    // The first resume is of the main thread, which is still in its SIGSTOP.
    pid_t stopped = pid;  // the thread to resume; 0 when the last one ended
    // Signal to hand back to the thread on its next resume; 0 when the stop was not caused by a
    // signal to deliver.
    int forward = 0;
    // Each turn resumes the last stopped thread, waits for any thread's next stop, then decides
    // what that stop was; this runs until the main process ends.
    for (;;) {
        if (stopped != 0 &&
            Trace(signalled ? PTRACE_CONT : PTRACE_SYSCALL, stopped, nullptr, forward) != 0) {
            // If a resume fails, the whole program is killed so the loop still ends with the main
            // process's exit.
            ADD_FAILURE() << "ptrace: " << platform::ErrorText(errno);
            ::kill(pid, SIGKILL);
        }
        forward = 0;
        // __WALL also reports the clone children, which are the program's threads.
        stopped = ::waitpid(-1, &status, __WALL);
        if (stopped < 0) {
            ADD_FAILURE() << "waitpid: " << platform::ErrorText(errno);
            return std::nullopt;
        }
        // A thread's end leaves nothing to resume; only the main process's end finishes the run.
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (stopped != pid) {
                stopped = 0;  // one of its threads
                continue;
            }
            // Reaching the end without a signal means the chosen system call never came, so the
            // stop point was not tested.
            if (!signalled) {
                ADD_FAILURE() << "the program ended before the system call it was to be stopped at";
            }
            // The output is read from the files it was sent to, after the process is gone.
            return RunResult{testing_support::ExitCodeOf(status), ReadFileBytes(stdoutPath),
                             ReadFileBytes(stderrPath)};
        }
        // An exec event stop carries PTRACE_EVENT_EXEC in bits 16 and up above SIGTRAP; from here
        // on the traced system calls are the program's.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            started = true;
            continue;
        }
        // Any other event stop, a clone with TRACECLONE; the new thread is traced and reports its
        // own stop, handled below.
        if (status >> 16 != 0) {
            continue;  // a new thread; it stops once by itself, then runs traced
        }
        // Without the 0x80 mark this is a signal stop, not a system call: the signal is passed on
        // on resume so the program's own handlers, and the signal sent below, are delivered, while
        // a SIGSTOP, such as a new thread's first stop, is dropped.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            forward = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        ptrace_syscall_info info{};
        // GET_SYSCALL_INFO takes the buffer size as address and returns the bytes filled, so a
        // positive result and an ENTRY op mean a system call is about to run.
        if (!signalled && started &&
            Trace(PTRACE_GET_SYSCALL_INFO, stopped, reinterpret_cast<void*>(sizeof info),
                  reinterpret_cast<long>(&info)) > 0 &&
            info.op == PTRACE_SYSCALL_INFO_ENTRY && stopHere(pid, info)) {
            ::kill(pid, signal);
            signalled = true;
        }
    }
}

// The flush of the temporary file: the last step before the commit point.
bool SyncOfTheTemp(pid_t pid, const ptrace_syscall_info& info) {
    // Only flushes count; any other call, or a flush of another file, is let through.
    if (info.entry.nr != SYS_fsync && info.entry.nr != SYS_fdatasync) {
        return false;
    }
    // The descriptor is looked up in the main process's fd table, which its threads share.
    const std::string fd =
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
    std::error_code error;
    // The error_code overload does not throw: if the link cannot be read the path is empty and
    // does not end in .tmp.
    return fs::read_symlink(fd, error).string().ends_with(".tmp");
}

// The final rename: the commit point has been passed.
bool FinalRename(pid_t, const ptrace_syscall_info& info) {
    // Matches every rename system call, so the first rename after the exec is taken.
    return info.entry.nr == SYS_rename || info.entry.nr == SYS_renameat ||
           info.entry.nr == SYS_renameat2;
}

// A SIGINT is sent at the flush of the temporary, before the commit, or at the final rename, after
// it; the CLI must report each file as it really ended: stopped with the source unchanged, or
// done.
TEST_F(ReliabilityTest, StopAtTheCommitPointIsReportedAsWhatHappened) {
    // BeforeCommit stops at the temporary's flush, AfterCommit at the first rename.
    enum class Point { BeforeCommit, AfterCommit };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Point point;
        int exitCode;
        Lines lines;
        // The stop may come before after.txt is written or while it waits, written,
        // for its commit: it is then reported stopped too.
        bool afterMayBeStopped;
        // The sorted names the work directory must hold afterwards.
        Lines listing;
        // Whether big.bin still holds the original source; false only when an in-place result has
        // replaced it.
        bool sourceKept;
        // "{n}": how many files were not started.
        std::string err;
    };
    // Listing when nothing was committed: the source, after.txt and the log.
    const Lines untouched = {"after.txt", "big.bin", "trace.log"};
    // Listing once big.bin was committed beside itself as big_加密.bin.
    const Lines beside = {"after.txt", "big.bin", "big_加密.bin", "trace.log"};
    const std::string bigStopped = "big.bin: 已中断,原文件未改变";
    const std::string afterStopped = "after.txt: 已中断,原文件未改变";
    // The stderr summary when a signal stopped the batch; {n} is filled in per run.
    const std::string notStarted = "quorvel-cli: stopped by a signal; {n} of 2 files not started\n";
    const Case cases[] = {
        {"flushing, before the commit point",
         {"encrypt", "big.bin", "after.txt"},
         Point::BeforeCommit,
         130,
         {bigStopped},
         true,
         untouched,
         true,
         notStarted},
        {"flushing in place, before the commit point",
         {"encrypt", "-r", "big.bin"},
         Point::BeforeCommit,
         130,
         {bigStopped},
         false,
         {"after.txt", "big.bin", "trace.log"},
         true,
         "quorvel-cli: stopped by a signal; 0 of 1 files not started\n"},
        // after.txt was written before big.bin's commit; the stop comes before its own.
        {"renaming, more files to come",
         {"encrypt", "big.bin", "after.txt"},
         Point::AfterCommit,
         130,
         {"big.bin: 完成", afterStopped},
         false,
         beside,
         true,
         notStarted},
        {"renaming the last file: nothing left undone",
         {"encrypt", "big.bin"},
         Point::AfterCommit,
         0,
         {"big.bin: 完成"},
         false,
         beside,
         true,
         ""},
        {"renaming in place the last file",
         {"encrypt", "-r", "big.bin"},
         Point::AfterCommit,
         0,
         {"big.bin: 完成"},
         false,
         {"after.txt", "big.bin", "trace.log"},
         false,
         ""},
    };
    // Three blocks plus 5 bytes, small enough that the whole job fits in one run.
    const std::string source = Plain().substr(0, 3 * BLOCK_SIZE + 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        WriteFileBytes(Work("big.bin"), source);
        WriteFileBytes(Work("after.txt"), "not started\n");

        // Stdout and stderr go to files under Path(), outside the work directory, so they do not
        // show up in WorkListing.
        const auto run = RunSignalledAt(
            work_, c.args, c.point == Point::BeforeCommit ? SyncOfTheTemp : FinalRename, SIGINT,
            Path("stdout"), Path("stderr"));
        // No result means the child never got traced, so the environment is blamed rather than the
        // CLI.
        if (!run) {
            GTEST_SKIP() << "tracing a child process is not allowed here";
        }

        EXPECT_EQ(run->exitCode, c.exitCode) << run->err;
        Lines lines = c.lines;
        // When after.txt may also be stopped, one extra output line is that report, and it is
        // added to the expected lines.
        if (c.afterMayBeStopped && ResultLines(run->out).size() == lines.size() + 1) {
            lines.push_back(afterStopped);
        }
        EXPECT_EQ(ResultLines(run->out), lines);
        std::string err = c.err;
        // Files not started is 2 minus the result lines: one line gives "1 of 2", two lines give
        // "0 of 2".
        if (const auto at = err.find("{n}"); at != std::string::npos) {
            err.replace(at, 3, std::to_string(2 - lines.size()));
        }
        EXPECT_EQ(run->err, err);
        EXPECT_EQ(WorkListing(), c.listing);
        // after.txt is never changed: it is either not started, or stopped before its own commit.
        EXPECT_EQ(ReadFileBytes(Work("after.txt")), "not started\n");
        // Compared as a bool so the expectation covers both the kept and the replaced source.
        EXPECT_EQ(ReadFileBytes(Work("big.bin")) == source, c.sourceKept);
        // Where big.bin was committed, its result must be the full protected form of the source:
        // beside it when the source was kept, in its place otherwise.
        if (c.lines.front() == "big.bin: 完成") {
            const std::string result = c.sourceKept ? Work("big_加密.bin") : Work("big.bin");
            EXPECT_TRUE(ReadFileBytes(result) ==
                        ProtectedBytes(HeadText("09", '0', ""), source, 9));
        }
    }
}

}  // namespace
