// Running the built quorvel-cli (the QUORVEL_CLI path) from tests, and what a test
// needs around it: result lines, a scratch work directory, files watched for change.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FolderTree.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

struct RunResult {
    int exitCode = -1;  // 1000 + signal number when killed by a signal
    std::string out;
    std::string err;
};

inline std::vector<char*> ArgumentVector(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return argv;
}

inline int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The result lines of standard output with the elapsed time cut off; every line
// must carry one.
inline std::vector<std::string> ResultLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::optional<std::string> summary = testing_support::ResultSummary(line);
        EXPECT_TRUE(summary.has_value()) << line;
        lines.push_back(summary.value_or(line));
    }
    return lines;
}

// Polls `done` for up to a minute; false when it never came true.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A sparse file of `size` bytes with a marker block at its start, middle and end:
// no disk cost, yet seconds of work to encrypt, so a signal lands in the middle.
inline void WriteSparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    const std::string marker = PatternBytes(4096);
    for (const off_t at : {off_t{0}, size / 2, size - 4096}) {
        ASSERT_EQ(::pwrite(fd, marker.data(), marker.size(), at), 4096);
    }
    ::close(fd);
}

// What must not change about a file that is only read: a write would move its
// modification time, fill a hole or change a sampled block.
struct FileState {
    off_t size;
    blkcnt_t blocks;
    timespec modified;
    std::string samples;

    bool operator==(const FileState& other) const {
        return size == other.size && blocks == other.blocks &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && samples == other.samples;
    }
};

inline FileState StateOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    FileState state{info.st_size, info.st_blocks, info.st_mtim, {}};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (const off_t at : {off_t{0}, info.st_size / 2, info.st_size - 4096}) {
        std::string block(4096, '\0');
        EXPECT_EQ(::pread(fd, block.data(), block.size(), at), 4096);
        state.samples += block;
    }
    ::close(fd);
    return state;
}

// Runs the program in "work" inside the scratch directory.
class CliTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        work_ = Path("work");
        ASSERT_EQ(::mkdir(work_.c_str(), 0700), 0);
    }

    std::string Work(const std::string& name) const { return work_ + "/" + name; }

    // Starts the program in the work directory, in a session of its own (so it has
    // no terminal), with `input` as its standard input.
    pid_t Start(std::vector<std::string> args, const std::string& input = "") {
        WriteFileBytes(Path("stdin"), input);
        args.insert(args.begin(), QUORVEL_CLI);
        const auto argv = ArgumentVector(args);
        const int in = ::open(Path("stdin").c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(outPath_.empty() ? Path("stdout").c_str() : outPath_.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err =
            ::open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_TRUE(in >= 0 && out >= 0 && err >= 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!UseLanguageEnvironment() || ::setsid() < 0 || ::chdir(work_.c_str()) != 0 ||
                ::dup2(in, 0) < 0 || (closedOutput_ ? ::close(1) : ::dup2(out, 1)) < 0 ||
                ::dup2(err, 2) < 0 || (heldToFilePermissions_ && !HoldChildToFilePermissions()) ||
                (prepareChild_ && !prepareChild_())) {
                ::_exit(127);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in);
        ::close(out);
        ::close(err);
        EXPECT_GT(pid, 0);
        return pid;
    }

    RunResult Finish(pid_t pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return {ExitCodeOf(status), outPath_.empty() ? ReadFileBytes(Path("stdout")) : "",
                ReadFileBytes(Path("stderr"))};
    }

    RunResult Cli(std::vector<std::string> args, const std::string& input = "") {
        return Finish(Start(std::move(args), input));
    }

    // Names in `dir` (the work directory by default), sorted.
    std::vector<std::string> WorkListing(const std::string& dir = "") const {
        return NamesIn(dir.empty() ? work_ : dir);
    }

    // The child's language: the variables gettext reads, all unset, then these
    // ("NAME=value") set; with none, the C locale's, the program's own texts.
    bool UseLanguageEnvironment() const {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            ::unsetenv(name);
        }
        if (languageEnvironment_.empty()) {
            return ::setenv("LANG", "C.UTF-8", 1) == 0;
        }
        for (const std::string& entry : languageEnvironment_) {
            const std::size_t equals = entry.find('=');
            if (::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1) !=
                0) {
                return false;
            }
        }
        return true;
    }

    std::string work_;
    std::vector<std::string> languageEnvironment_;
    // The program may read only what file permissions allow, even as root.
    bool heldToFilePermissions_ = false;
    // Runs in the child just before the program starts (limits, another user);
    // false ends the child with status 127.
    std::function<bool()> prepareChild_;
    // Where standard output goes instead of the scratch file (such as /dev/full);
    // it is then not read back.
    std::string outPath_;
    // The program starts with its standard output closed (">&-").
    bool closedOutput_ = false;
};

}  // namespace testing_support
