// Faults of file systems of their own under the built quorvel-cli: a disk that
// fills up, a folder on a read-only mount, a trash on a file system of its own;
// and the limits a machine sets a process: descriptors, threads, memory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/File.h"
#include "tests/support/ReliabilityTest.h"
#include "tests/support/TmpfsMount.h"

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

// The system's words for a full disk, as the file job puts them after its own.
std::string NoSpace() {
    return platform::ErrorText(ENOSPC);
}

struct FullDiskCase {
    const char* name;
    std::string mountOptions;
    std::vector<std::string> args;
    bool protectedSource;
    std::string summary;
    std::string logEntry;
};

class FullDiskTest : public MountedFaultTest, public testing::WithParamInterface<FullDiskCase> {};

// The source fits the 4 MiB file system; a second copy of it does not.
INSTANTIATE_TEST_SUITE_P(
    Disks, FullDiskTest,
    testing::Values(FullDiskCase{"encrypt",
                                 "size=4m",
                                 {"encrypt"},
                                 false,
                                 "写入临时文件出错: " + NoSpace(),
                                 "full/big.bin.tmp write error: " + NoSpace()},
                    FullDiskCase{"encrypt in place",
                                 "size=4m",
                                 {"encrypt", "-r"},
                                 false,
                                 "写入临时文件出错: " + NoSpace(),
                                 "full/big.bin.tmp write error: " + NoSpace()},
                    FullDiskCase{"decrypt",
                                 "size=4m",
                                 {"decrypt"},
                                 true,
                                 "写入临时文件出错: " + NoSpace(),
                                 "full/big.bin.tmp write error: " + NoSpace()},
                    FullDiskCase{"decrypt in place",
                                 "size=4m",
                                 {"decrypt", "-r"},
                                 true,
                                 "写入临时文件出错: " + NoSpace(),
                                 "full/big.bin.tmp write error: " + NoSpace()},
                    // No inode left: the temporary file cannot even be created.
                    FullDiskCase{"encrypt, no inode left",
                                 "size=4m,nr_inodes=2",
                                 {"encrypt"},
                                 false,
                                 "无法创建临时文件: " + NoSpace(),
                                 "full/big.bin.tmp can't be created: " + NoSpace()}),
    testing_support::NamedRow());

TEST_P(FullDiskTest, FailsTheFileCleanlyAndTheBatchGoesOn) {
    const FullDiskCase& c = GetParam();
    FreshWork();
    TmpfsMount full(Work("full"), c.mountOptions);
    ASSERT_EQ(full.error(), 0) << platform::ErrorText(full.error());
    const std::string& source = c.protectedSource ? Protected() : Plain();
    WriteFileBytes(Work("full/big.bin"), source);
    const std::string next = c.args[0] == "encrypt" ? "next" : Protected().substr(0, 500);
    WriteFileBytes(Work("next.bin"), next);

    auto args = c.args;
    args.insert(args.end(), {"-q", "full/big.bin", "next.bin"});
    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out), (Lines{"full/big.bin: " + c.summary, "next.bin: 完成"}));
    EXPECT_EQ(WorkListing(Work("full")), Lines{"big.bin"});
    EXPECT_TRUE(ReadFileBytes(Work("full/big.bin")) == source) << "the source was changed";
    EXPECT_NE(Log().find(c.logEntry), std::string::npos) << Log();
    Lines work = {"full", "next.bin", "trace.log"};
    if (c.args.back() != "-r") {
        work.push_back(c.args[0] == "encrypt" ? "next_加密.bin" : "next_解密.bin");
    }
    std::sort(work.begin(), work.end());
    EXPECT_EQ(WorkListing(), work) << "the next file was not done";
}

struct RoomCase {
    const char* name;
    bool replace;
    Lines results;
    Lines listing;
};

class RoomForOneTest : public MountedFaultTest, public testing::WithParamInterface<RoomCase> {};

// Three sources of 300 KiB and room for one more: in place each commit frees
// the source it replaces, so a file that found no room is tried again alone once
// the files before it are committed; beside, nothing is freed and the retry
// fails as the first try did.
INSTANTIATE_TEST_SUITE_P(Places, RoomForOneTest,
                         testing::Values(RoomCase{"in place",
                                                  true,
                                                  {"a.bin: 完成", "b.bin: 完成", "c.bin: 完成"},
                                                  {"a.bin", "b.bin", "c.bin"}},
                                         RoomCase{"beside",
                                                  false,
                                                  {"a.bin: 完成",
                                                   "b.bin: 写入临时文件出错: " + NoSpace(),
                                                   "c.bin: 写入临时文件出错: " + NoSpace()},
                                                  {"a.bin", "a_加密.bin", "b.bin", "c.bin"}}),
                         testing_support::NamedRow());

TEST_P(RoomForOneTest, FileAtATime) {
    const RoomCase& c = GetParam();
    FreshWork();
    const std::string body = testing_support::PatternBytes(300 << 10);
    TmpfsMount disk(Work("disk"), "size=1300k");
    ASSERT_EQ(disk.error(), 0) << platform::ErrorText(disk.error());
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        WriteFileBytes(Work("disk/") + name, body);
    }

    std::vector<std::string> args = {"encrypt", "-q", "disk/a.bin", "disk/b.bin", "disk/c.bin"};
    if (c.replace) {
        args.push_back("-r");
    }
    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, c.replace ? 0 : 1) << run.err;
    Lines expected;
    for (const auto& line : c.results) {
        expected.push_back("disk/" + line);
    }
    EXPECT_EQ(ResultLines(run.out), expected);
    EXPECT_EQ(WorkListing(Work("disk")), c.listing);
    if (!c.replace) {
        EXPECT_TRUE(ReadFileBytes(Work("disk/b.bin")) == body) << "a source was changed";
    }
}

// Limits set in the child before quorvel-cli starts, as `ulimit` does; the files
// are small, so the limits, not the disk, decide.
class ProcessLimitTest : public ReliabilityTest {};

// Another user with no process of its own: a limit of one process lets the program
// start but no thread of it. Root is exempt from the limit, so the child drops to it.
constexpr uid_t kThreadlessUser = 47231;

bool LimitTo(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0;
}

bool NoThreadAllowed() {
    // LeakSanitizer's check at exit needs a thread of its own.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    return LimitTo(RLIMIT_NPROC, 1) &&
           (::geteuid() != 0 || (::setgid(kThreadlessUser) == 0 && ::setuid(kThreadlessUser) == 0));
}

struct LimitCase {
    const char* name;
    std::vector<std::string> args;
    std::size_t files;
    std::function<bool()> limit;
};

std::vector<LimitCase> LimitCases() {
    return {
        // Fewer descriptors than the files a group would hold: the group is sized by
        // what is free, and a file that finds none is tried again alone.
        {"20 descriptors", {"encrypt"}, 200, [] { return LimitTo(RLIMIT_NOFILE, 20); }},
        {"20 descriptors, in place",
         {"encrypt", "-r"},
         200,
         [] { return LimitTo(RLIMIT_NOFILE, 20); }},
        {"12 descriptors", {"encrypt"}, 50, [] { return LimitTo(RLIMIT_NOFILE, 12); }},
        // No thread can start: the files are synced by the batch's own thread.
        {"no thread", {"encrypt"}, 40, NoThreadAllowed},
        {"no thread, in place", {"encrypt", "-r"}, 40, NoThreadAllowed},
    };
}

class LimitTest : public ProcessLimitTest, public testing::WithParamInterface<LimitCase> {};

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, testing::ValuesIn(LimitCases()),
                         testing_support::NamedRow());

TEST_P(LimitTest, IsAnOrdinaryFailureOfSingleFiles) {
    const LimitCase& c = GetParam();
    FreshWork();
    auto args = c.args;
    args.push_back("-q");
    Lines expected;
    for (std::size_t i = 0; i < c.files; ++i) {
        const std::string name = std::string("f") + std::to_string(i);
        WriteFileBytes(Work(name), "file " + name);
        args.push_back(name);
        expected.push_back(name + ": 完成");
    }
    if (::geteuid() == 0) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(work_)) {
            ASSERT_EQ(::chown(entry.path().c_str(), kThreadlessUser, kThreadlessUser), 0);
        }
        ASSERT_EQ(::chown(work_.c_str(), kThreadlessUser, kThreadlessUser), 0);
    }
    prepareChild_ = c.limit;

    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), expected);
    EXPECT_EQ(WorkListing().size(), c.files * (c.args.back() == "-r" ? 1 : 2) + 1)
        << "a temporary file was left, or a result is missing";
}

TEST_F(ProcessLimitTest, MemoryLimitFailsOnlyTheFileThatNeedsMore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    // Room for the program and small files, but not for the buffer of a large one.
    const std::string big = testing_support::PatternBytes(6 << 20);
    WriteFileBytes(Work("big"), big);
    for (const char* name : {"s1", "s2"}) {
        WriteFileBytes(Work(name), name);
    }
    prepareChild_ = [] { return LimitTo(RLIMIT_AS, rlim_t{8500} << 10); };

    const RunResult run = Cli({"encrypt", "-q", "s1", "big", "s2"});

    const Lines lines = ResultLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], "s1: 完成");
    EXPECT_EQ(lines[2], "s2: 完成");
    const bool bigDone = lines[1] == "big: 完成";
    if (!bigDone) {
        EXPECT_EQ(lines[1], "big: 内存不足: " + platform::ErrorText(ENOMEM));
        EXPECT_NE(Log().find("big ran out of memory: " + platform::ErrorText(ENOMEM)),
                  std::string::npos);
    }
    EXPECT_EQ(run.exitCode, bigDone ? 0 : 1) << run.err;
    Lines listing = {"big", "s1", "s1_加密", "s2", "s2_加密", "trace.log"};
    if (bigDone) {
        listing.push_back("big_加密");
        std::sort(listing.begin(), listing.end());
    }
    EXPECT_EQ(WorkListing(), listing) << "a temporary file was left";
    EXPECT_TRUE(ReadFileBytes(Work("big")) == big) << "the source was changed";
}

struct ReadOnlyCase {
    const char* name;
    std::vector<std::string> args;
    bool protectedSource;
};

class ReadOnlyTest : public MountedFaultTest, public testing::WithParamInterface<ReadOnlyCase> {};

INSTANTIATE_TEST_SUITE_P(
    Runs, ReadOnlyTest,
    testing::Values(ReadOnlyCase{"encrypt", {"encrypt"}, false},
                    ReadOnlyCase{"encrypt in place", {"encrypt", "--replace"}, false},
                    ReadOnlyCase{"decrypt in place", {"decrypt", "--replace"}, true}),
    testing_support::NamedRow());

TEST_P(ReadOnlyTest, DirectoryRefusesTheTempAndTheBatchGoesOn) {
    const ReadOnlyCase& c = GetParam();
    FreshWork();
    const std::string readOnly = platform::ErrorText(EROFS);
    // Root ignores permission bits, so the directory is made read-only by its mount.
    TmpfsMount ro(Work("ro"), "size=1m");
    ASSERT_EQ(ro.error(), 0) << platform::ErrorText(ro.error());
    const std::string source = (c.protectedSource ? Protected() : Plain()).substr(0, 5000);
    WriteFileBytes(Work("ro/f.bin"), source);
    ASSERT_EQ(ro.RemountReadOnly(), 0);
    WriteFileBytes(Work("next.bin"), source);

    auto args = c.args;
    args.insert(args.end(), {"ro/f.bin", "next.bin"});
    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out),
              (Lines{"ro/f.bin: 无法创建临时文件: " + readOnly, "next.bin: 完成"}));
    EXPECT_NE(Log().find("ro/f.bin.tmp can't be created: " + readOnly), std::string::npos);
    EXPECT_EQ(WorkListing(Work("ro")), Lines{"f.bin"});
    EXPECT_EQ(ReadFileBytes(Work("ro/f.bin")), source);
}

// A file in the result's way on a file system of its own goes to that file
// system's trash at its top: an administrator's shared sticky .Trash/$uid, else
// .Trash-$uid. Where neither can be had (no inode left, a file of that name), the
// item is refused, the file in the way stays, and the batch goes on.
enum class Top { Free, SharedTrash, NoInodeLeft, FileWhereTheTrashGoes };

struct TopTrashCase {
    const char* name;
    std::string mountOptions;
    Top top;
    int error;
};

class TopTrashTest : public MountedFaultTest, public testing::WithParamInterface<TopTrashCase> {};

// Four inodes: the top folder, the source, the file in the way, the temporary file.
INSTANTIATE_TEST_SUITE_P(
    Tops, TopTrashTest,
    testing::Values(
        TopTrashCase{"the top's own trash", "size=1m", Top::Free, 0},
        TopTrashCase{"the administrator's shared trash", "size=1m", Top::SharedTrash, 0},
        TopTrashCase{"no inode left for a trash", "size=1m,nr_inodes=4", Top::NoInodeLeft, ENOSPC},
        TopTrashCase{"a file where the trash would be", "size=1m", Top::FileWhereTheTrashGoes,
                     ENOTDIR}),
    testing_support::NamedRow());

TEST_P(TopTrashTest, FileInTheWayGoesToTheTrashOfItsFileSystem) {
    const TopTrashCase& c = GetParam();
    FreshWork();
    const std::string uid = std::to_string(::getuid());
    const std::string source = Protected().substr(0, 5000);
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
        EXPECT_EQ(
            ResultLines(run.out),
            (Lines{"m/f.bin: 完成,原有的目标文件 m/f_解密.bin 已移到回收站", "next.bin: 完成"}));
        EXPECT_EQ(ReadFileBytes(trash + "/files/f_解密.bin"), "edited");
        // The path in the record is relative to the top of its file system.
        const std::string record = ReadFileBytes(trash + "/info/f_解密.bin.trashinfo");
        EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=f_%E8%A7%A3%E5%AF%86.bin\n")) << record;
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

// Every regular file under `dir` with its bytes, by its path below `dir`.
std::map<std::string, std::string> FilesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            const std::string path = entry.path().string();
            files[path.substr(dir.size())] = ReadFileBytes(path);
        }
    }
    return files;
}

// -R passes over the trashes, where older results went: a stick's own at its top
// (.Trash-$uid, and an administrator's shared .Trash/$uid) and the home trash.
// Nothing in them changes and the exit status is that of the other files. A file
// in a trash named on its own is refused with a text of its own.
TEST_F(MountedFaultTest, FolderWalksPassOverTrashes) {
    const std::string uid = std::to_string(::getuid());
    FreshWork();
    TmpfsMount stick(Work("stick"), "size=1m");
    ASSERT_EQ(stick.error(), 0) << platform::ErrorText(stick.error());
    ASSERT_EQ(::mkdir(Work("stick/.Trash").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(Work("stick/.Trash").c_str(), 01777), 0);
    const std::string dataHome = Work("home/.local/share");
    const std::string trashes[] = {Work("stick/.Trash-" + uid), Work("stick/.Trash/" + uid),
                                   dataHome + "/Trash"};
    const std::string older = Protected().substr(0, 500);
    for (const std::string& trash : trashes) {
        std::filesystem::create_directories(trash + "/files");
        std::filesystem::create_directories(trash + "/info");
        WriteFileBytes(trash + "/files/a_加密.txt", older);
        WriteFileBytes(trash + "/info/a_加密.txt.trashinfo",
                       "[Trash Info]\nPath=a_%E5%8A%A0%E5%AF%86.txt\n"
                       "DeletionDate=2026-12-13T10:00:00\n");
    }
    WriteFileBytes(Work("stick/a.txt"), "private words");
    WriteFileBytes(Work("home/notes.txt"), "private words");
    const auto stickBefore = FilesUnder(Work("stick/.Trash"));
    const auto ownBefore = FilesUnder(trashes[0]);
    const auto homeBefore = FilesUnder(dataHome);
    prepareChild_ = [&dataHome] { return ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1) == 0; };

    RunResult run = Cli({"encrypt", "-q", "-R", "stick", "home"});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ResultLines(run.out), (Lines{"stick/a.txt: 完成", "home/notes.txt: 完成"}));
    EXPECT_EQ(FilesUnder(Work("stick/.Trash")), stickBefore);
    EXPECT_EQ(FilesUnder(trashes[0]), ownBefore);
    EXPECT_EQ(FilesUnder(dataHome), homeBefore);

    const std::vector<std::string> named = {"stick/.Trash-" + uid + "/info/a_加密.txt.trashinfo",
                                            "home/.local/share/Trash/files/a_加密.txt"};
    run = Cli({"encrypt", "-q", named[0], named[1]});

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out), (Lines{named[0] + ": 这是回收站中的文件,不能处理",
                                           named[1] + ": 这是回收站中的文件,不能处理"}));
    EXPECT_NE(Log().find(named[0] + " is in the trash!"), std::string::npos) << Log();
    EXPECT_EQ(FilesUnder(trashes[0]), ownBefore);
    EXPECT_EQ(FilesUnder(dataHome), homeBefore);
}

}  // namespace
