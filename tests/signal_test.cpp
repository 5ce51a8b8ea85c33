// Signals to the built quorvel-cli: a kill in the middle of a file, a stop at the
// commit point, a file size limit, a stop while waiting before the batch.
#include <fcntl.h>
#include <linux/ptrace.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "tests/support/JsonReader.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/ReliabilityTest.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileState;
using testing_support::HeadText;
using testing_support::Plain;
using testing_support::Protected;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::ReliabilityTest;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::StateOf;
using testing_support::WriteFileBytes;

using Lines = std::vector<std::string>;

TEST_F(ReliabilityTest, KilledMidFileLeavesAtMostTheTempWhichTheNextRunKeeps) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"encrypt", {"encrypt"}},
        {"encrypt in place", {"encrypt", "--replace"}},
        {"decrypt in place", {"decrypt", "--replace"}},
    };
    constexpr off_t kBigSize = off_t{4} << 30;
    // Enough that the kill lands while the body is being written.
    constexpr off_t kWrittenBeforeKill = off_t{32} << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        testing_support::WriteSparseFile(Work("big.bin"), kBigSize);
        if (c.args[0] == "decrypt") {
            const std::string head = ProtectedBytes(HeadText("11", '0', ""), "", 11);
            const int fd = ::open(Work("big.bin").c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
            ::close(fd);
        }
        WriteFileBytes(Work("after.bin"), c.args[0] == "decrypt" ? Protected().substr(0, 99) : "x");
        const FileState before = StateOf(Work("big.bin"));
        auto args = c.args;
        args.insert(args.end(), {"-q", "big.bin", "after.bin"});

        const pid_t pid = Start(args);
        const std::string tmp = Work("big.bin.tmp");
        EXPECT_TRUE(testing_support::WaitUntil([&] {
            struct stat info {};
            return ::stat(tmp.c_str(), &info) == 0 && info.st_size >= kWrittenBeforeKill;
        }));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        RunResult run = Finish(pid);

        EXPECT_EQ(run.exitCode, 1000 + SIGKILL);
        EXPECT_EQ(WorkListing(), (Lines{"after.bin", "big.bin", "big.bin.tmp", "trace.log"}));
        EXPECT_TRUE(StateOf(Work("big.bin")) == before) << "the source was changed";
        // Written back first: ext4 may still add blocks to it while it writes the
        // dead run's pages, which the next run would be blamed for.
        const int leftOverFd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::fsync(leftOverFd), 0);
        ::close(leftOverFd);
        const FileState leftOver = StateOf(tmp);

        // The next run keeps its hands off the leftover and goes on with the batch.
        run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out),
                  (Lines{"big.bin: 临时文件 big.bin.tmp 已存在,未做任何改动", "after.bin: 完成"}));
        EXPECT_NE(Log().find("big.bin.tmp already exists!"), std::string::npos) << Log();
        EXPECT_TRUE(StateOf(tmp) == leftOver) << "the leftover temporary file was touched";
        EXPECT_TRUE(StateOf(Work("big.bin")) == before) << "the source was changed";
    }
}

// glibc's <sys/ptrace.h> clashes with the kernel's header that describes
// PTRACE_GET_SYSCALL_INFO, so the call is made directly.
long Trace(long request, pid_t pid, void* address, long data) {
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
    args.insert(args.begin(), QUORVEL_CLI);
    const auto argv = testing_support::ArgumentVector(args);
    // LeakSanitizer cannot check a process that stays traced to its end.
    std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).starts_with("ASAN_OPTIONS=")) {
            environment.front() += std::string(":") + (*entry + 13);
        } else {
            environment.emplace_back(*entry);
        }
    }
    const auto envp = testing_support::ArgumentVector(environment);
    const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setsid() < 0 || ::chdir(work.c_str()) != 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        if (Trace(PTRACE_TRACEME, 0, nullptr, 0) != 0) {
            ::_exit(126);
        }
        ::raise(SIGSTOP);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
        return std::nullopt;
    }
    Trace(PTRACE_SETOPTIONS, pid, nullptr,
          PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
    bool started = false;
    bool signalled = false;
    pid_t stopped = pid;  // the thread to resume; 0 when the last one ended
    int forward = 0;
    for (;;) {
        if (stopped != 0 &&
            Trace(signalled ? PTRACE_CONT : PTRACE_SYSCALL, stopped, nullptr, forward) != 0) {
            ADD_FAILURE() << "ptrace: " << platform::ErrorText(errno);
            ::kill(pid, SIGKILL);
        }
        forward = 0;
        stopped = ::waitpid(-1, &status, __WALL);
        if (stopped < 0) {
            ADD_FAILURE() << "waitpid: " << platform::ErrorText(errno);
            return std::nullopt;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (stopped != pid) {
                stopped = 0;  // one of its threads
                continue;
            }
            if (!signalled) {
                ADD_FAILURE() << "the program ended before the system call it was to be stopped at";
            }
            return RunResult{testing_support::ExitCodeOf(status), ReadFileBytes(stdoutPath),
                             ReadFileBytes(stderrPath)};
        }
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            started = true;
            continue;
        }
        if (status >> 16 != 0) {
            continue;  // a new thread; it stops once by itself, then runs traced
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            forward = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        ptrace_syscall_info info{};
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
    if (info.entry.nr != SYS_fsync && info.entry.nr != SYS_fdatasync) {
        return false;
    }
    const std::string fd =
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
    std::error_code error;
    return fs::read_symlink(fd, error).string().ends_with(".tmp");
}

// The first write into the temporary file: the file is under way, the next not started.
bool WriteOfTheTemp(pid_t pid, const ptrace_syscall_info& info) {
    if (info.entry.nr != SYS_write) {
        return false;
    }
    const std::string fd =
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
    std::error_code error;
    return fs::read_symlink(fd, error).string().ends_with(".tmp");
}

// The final rename: the commit point has been passed.
bool FinalRename(pid_t, const ptrace_syscall_info& info) {
    return info.entry.nr == SYS_rename || info.entry.nr == SYS_renameat ||
           info.entry.nr == SYS_renameat2;
}

TEST_F(ReliabilityTest, StopAtTheCommitPointIsReportedAsWhatHappened) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a signal's handler only at the thread's next intercepted
    // call, so a stop sent during a sync may arrive after the rename it must prevent.
    GTEST_SKIP() << "ThreadSanitizer delivers signals late";
#endif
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
        Lines listing;
        bool sourceKept;
        // "{n}": how many files were not started.
        std::string err;
    };
    const Lines untouched = {"after.txt", "big.bin", "trace.log"};
    const Lines beside = {"after.txt", "big.bin", "big_加密.bin", "trace.log"};
    const std::string bigStopped = "big.bin: 已中断,原文件未改变";
    const std::string afterStopped = "after.txt: 已中断,原文件未改变";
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
    const std::string source = Plain().substr(0, 3 * BLOCK_SIZE + 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        WriteFileBytes(Work("big.bin"), source);
        WriteFileBytes(Work("after.txt"), "not started\n");

        const auto run = RunSignalledAt(
            work_, c.args, c.point == Point::BeforeCommit ? SyncOfTheTemp : FinalRename, SIGINT,
            Path("stdout"), Path("stderr"));
        if (!run) {
            GTEST_SKIP() << "tracing a child process is not allowed here";
        }

        EXPECT_EQ(run->exitCode, c.exitCode) << run->err;
        Lines lines = c.lines;
        if (c.afterMayBeStopped && ResultLines(run->out).size() == lines.size() + 1) {
            lines.push_back(afterStopped);
        }
        EXPECT_EQ(ResultLines(run->out), lines);
        std::string err = c.err;
        if (const auto at = err.find("{n}"); at != std::string::npos) {
            err.replace(at, 3, std::to_string(2 - lines.size()));
        }
        EXPECT_EQ(run->err, err);
        EXPECT_EQ(WorkListing(), c.listing);
        EXPECT_EQ(ReadFileBytes(Work("after.txt")), "not started\n");
        EXPECT_EQ(ReadFileBytes(Work("big.bin")) == source, c.sourceKept);
        if (c.lines.front() == "big.bin: 完成") {
            const std::string result = c.sourceKept ? Work("big_加密.bin") : Work("big.bin");
            EXPECT_TRUE(ReadFileBytes(result) ==
                        ProtectedBytes(HeadText("09", '0', ""), source, 9));
        }
    }
}

// A script told by --json what a stop did to every file: the one under way was
// stopped and left as it was, the later ones were never started.
TEST_F(ReliabilityTest, StopIsReportedInJsonForEveryFile) {
    const std::string source = Plain().substr(0, 3 * BLOCK_SIZE + 5);
    WriteFileBytes(Work("big.bin"), source);
    WriteFileBytes(Work("after.txt"), "not started\n");
    const auto run = RunSignalledAt(work_, {"encrypt", "--json", "big.bin", "after.txt"},
                                    WriteOfTheTemp, SIGTERM, Path("stdout"), Path("stderr"));
    if (!run) {
        GTEST_SKIP() << "tracing a child process is not allowed here";
    }
    EXPECT_EQ(run->exitCode, 128 + SIGTERM) << run->err;
    const auto objects = testing_support::JsonLines(run->out);
    ASSERT_EQ(objects.size(), 2u) << run->out;
    using testing_support::JsonValue;
    EXPECT_EQ(objects[0].at("item"), JsonValue("big.bin"));
    EXPECT_EQ(objects[0].at("result"), JsonValue("stopped"));
    EXPECT_EQ(objects[0].at("summary"), JsonValue("已中断,原文件未改变"));
    EXPECT_EQ(objects[0].at("output"), JsonValue("big_加密.bin"));
    EXPECT_EQ(objects[1].at("item"), JsonValue("after.txt"));
    EXPECT_EQ(objects[1].at("result"), JsonValue("not_started"));
    EXPECT_EQ(objects[1].at("output"), JsonValue(nullptr));
    EXPECT_EQ(WorkListing(), (Lines{"after.txt", "big.bin", "trace.log"}));
    EXPECT_EQ(ReadFileBytes(Work("big.bin")), source);
}

TEST_F(ReliabilityTest, FileSizeLimitFailsOnlyThatFile) {
    FreshWork();
    WriteFileBytes(Work("big.bin"), Plain());
    WriteFileBytes(Work("small.txt"), "small\n");
    // ulimit -f 1024: SIGXFSZ would end the program with the temporary file half written.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit limit{1 << 20, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const pid_t pid = Start({"encrypt", "-q", "big.bin", "small.txt"});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    const RunResult run = Finish(pid);

    const std::string reason = platform::ErrorText(EFBIG);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out),
              (Lines{"big.bin: 写入临时文件出错: " + reason, "small.txt: 完成"}));
    EXPECT_EQ(WorkListing(), (Lines{"big.bin", "small.txt", "small_加密.txt", "trace.log"}));
    EXPECT_TRUE(ReadFileBytes(Work("big.bin")) == Plain());
}

// Before the batch the program may wait: for a FIFO's writer, for a password. A
// stop signal ends every such wait at once, as 128+N, and nothing is touched.
TEST_F(ReliabilityTest, SignalEndsEveryWaitBeforeTheBatch) {
    struct Case {
        const char* option;
        int signal;
    };
    const Case cases[] = {
        {"--password-file", SIGINT},
        {"--password-file", SIGTERM},
        {"--files-from", SIGHUP},
        {"--files-from", SIGQUIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + ", " + strsignal(c.signal));
        FreshWork();
        WriteFileBytes(Work("plain.txt"), "plain\n");
        ASSERT_EQ(::mkfifo(Work("fifo").c_str(), 0600), 0);

        const pid_t pid = Start({"encrypt", "-q", c.option, "fifo", "plain.txt"});
        // Waiting in the open of the FIFO, which has no writer.
        EXPECT_TRUE(testing_support::WaitUntil([&] {
            return ReadFileBytes("/proc/" + std::to_string(pid) + "/wchan") == "wait_for_partner";
        }));
        ASSERT_EQ(::kill(pid, c.signal), 0);
        const RunResult run = Finish(pid);

        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(WorkListing(), (Lines{"fifo", "plain.txt"}));
    }
}

}  // namespace
