/*
 * Checks that the encrypt and decrypt jobs built by MakeJob leave every file as it was, or as the
 * job reports, when something goes wrong. Failure causes covered include a refused write, an
 * existing temporary name, a node that is not a regular file, a stop request, a failed rename, a
 * name clash, another program acting mid-job, locks, ownership and trash problems. Each
 * parameterized suite derives from FileSafetyTest and builds its files in the scratch folder. It
 * drains the trace log with NewLog, then runs EncryptFile or DecryptFile, either directly or in a
 * forked child through RunInChild. It then compares the job's Summary, the new log entries, the
 * folder listing and the file bytes with what it expects. FileFaultScope makes a chosen platform
 * file call fail, and FileStepScope runs another program's action at a chosen call.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Encrypt_file.h"
#include "engine/ProgressMessages.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "tests/support/FileFault.h"
#include "tests/support/FileSystemMount.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadText;
using testing_support::MakeJob;
using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

using testing_support::kProbeMiss;
using testing_support::NamesIn;

// Adds nothing of its own; every suite below derives from it, and it from ScratchDirTest, so they
// share one setup.
class FileSafetyTest : public testing_support::ScratchDirTest {
  protected:
};

// What a child job sent back through the pipe; it stays at false and empty when the child wrote
// nothing, for example when `prepareChild` ended it first.
struct ChildOutcome {
    bool ok = false;
    std::string summary;
};

// Runs the job in a child process, after `prepareChild` ran there. A watchdog far
// longer than any job here ends a child that blocks, so a hang fails instead of stalling.
ChildOutcome RunInChild(GUARD_FILE job, const std::function<void()>& prepareChild = {}) {
    // fds[0] is the parent's read end and fds[1] the child's write end; the report travels from
    // child to parent through it.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // The child works on its own copy of `job`, so any change the job makes to its record is
    // invisible to the caller except through the report.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Runs before the watchdog and the job, so resource limits and identity changes made here
        // hold for the whole job and never touch the test process.
        if (prepareChild) {
            prepareChild();
        }
        ::alarm(120);
        // Operation picks the method, so one helper serves both directions.
        const bool ok = job.Operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile();
        // One status character, then the summary: a failed job with summary "abc" sends "0abc".
        const std::string report = (ok ? "1" : "0") + job.Summary;
        // Exit status 0 only when the whole report went out in one write; _exit skips the child's
        // copy of atexit and test-framework teardown.
        const bool sent =
            ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    // Collects the whole report, which may arrive in several reads.
    std::string report;
    char buffer[512];
    // read returns 0 only once every write end is closed; the parent closed its copy before this
    // loop, so the child's exit ends the loop instead of blocking it forever.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        // An interrupted read is retried rather than taken as the end.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Any other read error stops collecting; the report gathered so far is used.
        if (got < 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child so no zombie is left and its status can be checked.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // Status 2 from a `prepareChild` that could not switch identity, or 1 from a short write, also
    // fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "child ended by signal " + std::to_string(WTERMSIG(status))
                                : "child status " + std::to_string(status));
    ChildOutcome outcome;
    // An empty report leaves the outcome at its defaults, so the caller sees ok false and an empty
    // summary.
    if (!report.empty()) {
        outcome.ok = report[0] == '1';
        outcome.summary = report.substr(1);
    }
    return outcome;
}

// One row of the write-failure suite.
struct WriteFailCase {
    const char* name;
    // The child's RLIMIT_FSIZE in bytes: 150000 lets the header through and stops the 1 MiB body;
    // 20 stops the header itself.
    rlim_t limit;
    // True for a job that replaces the source in place, false for one that writes a result beside
    // it.
    bool replace;
    // OP_ENCRYPT or OP_DECRYPT.
    std::int32_t operation;
    // Below the log's own size the log cannot grow either.
    bool logged;
};

// Parameterized over WriteFailCase rows.
class FailedWriteTest : public FileSafetyTest, public testing::WithParamInterface<WriteFailCase> {};

// NamedRow turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWriteTest,
    testing::Values(
        WriteFailCase{"encrypt, body write fails", 150000, false, OP_ENCRYPT, true},
        WriteFailCase{"encrypt in place, body write fails", 150000, true, OP_ENCRYPT, true},
        WriteFailCase{"encrypt, header write fails", 20, false, OP_ENCRYPT, false},
        WriteFailCase{"decrypt in place, body write fails", 150000, true, OP_DECRYPT, true}),
    testing_support::NamedRow());

// Whatever write fails, the temporary file is gone and the source keeps its bytes.
TEST_P(FailedWriteTest, RemovesTheTempAndKeepsTheSource) {
    const WriteFailCase& c = GetParam();
    // 1 << 20 = 1048576 bytes, well past the 150000-byte limit, so a body write is sure to fail.
    const std::string plain = PatternBytes(1 << 20);
    // The text the job is expected to quote for a write refused with EFBIG.
    const std::string reason = platform::ErrorText(EFBIG);
    const std::string path = Path("big.bin");
    // A decrypt source is made from the same plain bytes with the same values later passed to
    // MakeJob (9, 0, empty text), so without the limit it would decrypt.
    const std::string before =
        c.operation == OP_ENCRYPT ? plain : ProtectedBytes(HeadText("09", '0', ""), plain, 9);
    // Written by the test process, which has no size limit.
    WriteFileBytes(path, before);
    // Drains earlier entries, so the next NewLog returns only this job's.
    NewLog();

    // The child's files may not grow past the limit, so its writes really fail (EFBIG).
    const auto outcome =
        RunInChild(MakeJob(path, c.operation, 9, 0, "", c.replace), [limit = c.limit] {
            // Soft and hard limit alike, so the job cannot raise the soft limit back up.
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            // Without this, exceeding the limit raises SIGXFSZ, whose default ends the process;
            // ignored, the write fails with EFBIG and the job must handle it.
            std::signal(SIGXFSZ, SIG_IGN);
        });

    // The job itself reports failure; RunInChild has already checked that the child exited
    // cleanly.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.summary, "写入临时文件出错: " + reason);
    std::vector<std::string> expectedLog;
    // Encrypt jobs log kProbeMiss before anything else.
    if (c.operation == OP_ENCRYPT) {
        expectedLog.push_back(kProbeMiss);
    }
    // The write error names the temporary path, the source path plus ".tmp".
    expectedLog.push_back(path + ".tmp write error: " + reason);
    // With the 20-byte limit the log cannot record the entries, so it is not compared.
    if (c.logged) {
        EXPECT_EQ(NewLog(), expectedLog);
    }
    // Only the source is left: the temporary file was removed.
    EXPECT_EQ(Listing(), std::vector<std::string>{"big.bin"});
    // EXPECT_TRUE rather than EXPECT_EQ keeps a 1 MiB mismatch out of the failure message.
    EXPECT_TRUE(ReadFileBytes(path) == before) << "the source was changed";
}

// What already sits under the temporary name: a file, a link to a file, or a link to nothing.
enum class Tmp { File, LinkToFile, DanglingLink };

// One row of the existing-temporary suite.
struct TmpCase {
    const char* name;
    std::int32_t operation;
    bool replace;
    Tmp tmp;
};

// Parameterized over TmpCase rows.
class ExistingTempTest : public FileSafetyTest, public testing::WithParamInterface<TmpCase> {};

// The two link kinds are tested with encrypt beside the source only.
INSTANTIATE_TEST_SUITE_P(Temps, ExistingTempTest,
                         testing::Values(TmpCase{"encrypt", OP_ENCRYPT, false, Tmp::File},
                                         TmpCase{"encrypt in place", OP_ENCRYPT, true, Tmp::File},
                                         TmpCase{"decrypt", OP_DECRYPT, false, Tmp::File},
                                         TmpCase{"decrypt in place", OP_DECRYPT, true, Tmp::File},
                                         TmpCase{"encrypt, temp name is a link to a file",
                                                 OP_ENCRYPT, false, Tmp::LinkToFile},
                                         TmpCase{"encrypt, temp name is a dangling link",
                                                 OP_ENCRYPT, false, Tmp::DanglingLink}),
                         testing_support::NamedRow());

// A temporary name that is already taken, by a file or a link, makes the job stop before writing
// anything and leaves it untouched.
TEST_P(ExistingTempTest, IsNeitherUsedNorRemoved) {
    const TmpCase& c = GetParam();
    // One byte more than a block, so the body is never empty.
    const std::string plain = PatternBytes(BLOCK_SIZE + 1);
    // A folder of its own, so NamesIn sees only this case's files.
    const std::string dir = Path("case");
    fs::create_directory(dir);
    const std::string path = dir + "/x";
    const std::string tmp = path + ".tmp";
    const std::string before =
        c.operation == OP_ENCRYPT ? plain : ProtectedBytes(HeadText("03", '0', ""), plain, 3);
    WriteFileBytes(path, before);
    // The names expected after the job; the link-to-file case adds its target.
    std::vector<std::string> expectedFiles = {"x", "x.tmp"};
    switch (c.tmp) {
        case Tmp::File:
            // Contents the job must neither read into nor delete.
            WriteFileBytes(tmp, "somebody's own file");
            break;
        case Tmp::LinkToFile:
            WriteFileBytes(dir + "/other", "somebody's own file");
            // A relative target, resolved inside `dir`.
            fs::create_symlink("other", tmp);
            expectedFiles = {"other", "x", "x.tmp"};
            break;
        case Tmp::DanglingLink:
            // `target` is never created; a job that wrote through the link would create it, which
            // the check below catches.
            fs::create_symlink("target", tmp);
            break;
    }
    // Drains the log so only the job's entries follow.
    NewLog();

    auto job = MakeJob(path, c.operation, 9, 0, "", c.replace);
    // Run in this process: nothing here can block or needs a limit.
    EXPECT_FALSE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile());

    // The summary names the taken temporary path.
    EXPECT_EQ(job.Summary, "临时文件 " + tmp + " 已存在,未做任何改动");
    std::vector<std::string> expectedLog;
    if (c.operation == OP_ENCRYPT) {
        expectedLog.push_back(kProbeMiss);
    }
    // The log entry names the temporary path too.
    expectedLog.push_back(tmp + " already exists!");
    EXPECT_EQ(NewLog(), expectedLog);
    // The folder holds exactly the expected names: nothing was added or removed.
    const std::vector<std::string> files = NamesIn(dir);
    EXPECT_EQ(files, expectedFiles);
    // The source keeps its bytes.
    EXPECT_EQ(ReadFileBytes(path), before);
    // Each kind is checked in its own way: the file's contents, the link and its target, or the
    // link and the absence of its target.
    switch (c.tmp) {
        case Tmp::File:
            EXPECT_EQ(ReadFileBytes(tmp), "somebody's own file");
            break;
        case Tmp::LinkToFile:
            // Still a link: the job did not replace the link with a file.
            EXPECT_TRUE(fs::is_symlink(tmp));
            EXPECT_EQ(ReadFileBytes(dir + "/other"), "somebody's own file");
            break;
        case Tmp::DanglingLink:
            EXPECT_TRUE(fs::is_symlink(tmp));
            // Nothing was written through the dangling link.
            EXPECT_FALSE(PathExists(dir + "/target"));
            break;
    }
}

// The kinds of node, other than a regular file, put under the source's name.
enum class NodeKind { Directory, Fifo, Device };

// One row: the node kind, the operation, the expected summary, and the expected log with "{path}"
// standing for the node's path.
struct KindCase {
    const char* name;
    NodeKind kind;
    std::int32_t operation;
    std::string summary;
    // Entries are compared in order; "{path}" at the start of an entry is replaced by the test.
    std::vector<std::string> log;
};

// Builds the rows; the strings are shared by several of them.
std::vector<KindCase> KindCases() {
    using Kind = NodeKind;
    const std::string cannotOpen = "无法打开文件";
    // A directory fails its open with EISDIR.
    const std::string isDirectory = "{path} can't be opened: " + platform::ErrorText(EISDIR);
    // A FIFO or a device fails with EINVAL: the job refuses it as not regular.
    const std::string notRegular = "{path} can't be opened: " + platform::ErrorText(EINVAL);
    // Decrypt rows expect the not-protected summary instead of the cannot-open one.
    const std::string notProtected = "文件不是加密文件,无法进行解密操作!";
    const std::string notEncrypted = "The action was stopped, because the file was not encrypt!";
    // Device appears only with encrypt.
    return {
        {"encrypt a directory", Kind::Directory, OP_ENCRYPT, cannotOpen, {kProbeMiss, isDirectory}},
        {"encrypt a FIFO", Kind::Fifo, OP_ENCRYPT, cannotOpen, {kProbeMiss, notRegular}},
        {"encrypt a device", Kind::Device, OP_ENCRYPT, cannotOpen, {kProbeMiss, notRegular}},
        {"decrypt a directory",
         Kind::Directory,
         OP_DECRYPT,
         notProtected,
         {kProbeMiss, notEncrypted}},
        {"decrypt a FIFO", Kind::Fifo, OP_DECRYPT, notProtected, {kProbeMiss, notEncrypted}},
    };
}

// Parameterized over KindCase rows.
class OnlyRegularFilesTest : public FileSafetyTest, public testing::WithParamInterface<KindCase> {};

// ValuesIn takes the vector built by KindCases.
INSTANTIATE_TEST_SUITE_P(Kinds, OnlyRegularFilesTest, testing::ValuesIn(KindCases()),
                         testing_support::NamedRow());

// A directory, FIFO or device under the source's name is refused and nothing is created beside it.
TEST_P(OnlyRegularFilesTest, AreProcessed) {
    using Kind = NodeKind;
    const KindCase& c = GetParam();
    const std::string name = "node";
    // Everything is made at the top of the scratch folder, so Listing shows it directly.
    const std::string path = Path(name);
    switch (c.kind) {
        case Kind::Directory:
            // Holds a file, so only a recursive removal clears it at the end.
            fs::create_directory(path);
            WriteFileBytes(path + "/inside", "x");
            break;
        case Kind::Fifo:
            // ASSERT ends the test if the FIFO cannot be made, as every later check would mean
            // nothing.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::Device:
            // A link to the null device; the job must reach the device itself.
            fs::create_symlink("/dev/null", path);
            break;
    }
    NewLog();

    // In a child: an open that waits for a FIFO's writer would never return. Beside
    // the source a link is read through, so the device behind it is reached.
    const bool replace = c.kind != Kind::Device;
    // Runs in a child; the 120-second watchdog turns a hang into a test failure.
    const auto outcome = RunInChild(MakeJob(path, c.operation, 9, 0, "", replace));

    // The job must report failure for every kind.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.summary, c.summary);
    std::vector<std::string> expectedLog;
    // Copies each entry, so editing it leaves the row untouched.
    for (std::string entry : c.log) {
        if (entry.starts_with("{path}")) {
            // "{path}" is 6 characters, replaced by the node's path.
            entry.replace(0, 6, path);
        }
        expectedLog.push_back(entry);
    }
    EXPECT_EQ(NewLog(), expectedLog);
    // The node is the only name: nothing was created beside it.
    EXPECT_EQ(Listing(), std::vector<std::string>{name}) << "something was created";
    // Removes the node, whatever its kind, so the scratch folder is empty again.
    fs::remove_all(path);
    // Proves the removal worked and the next test starts clean.
    EXPECT_TRUE(Listing().empty());
}

// Hands the job's progress messages to `onProgress(message, bytes)` while it lives.
class ProgressHook {
  public:
    // A fresh window handle whose receiver passes on the message and the first number and drops
    // the third.
    explicit ProgressHook(std::function<void(unsigned, std::int64_t)> onProgress)
        : handle_(platform::NewWindowHandle()) {
        // Registered for as long as the hook lives; the destructor undoes it.
        platform::RegisterReceiver(
            handle_, [act = std::move(onProgress)](unsigned message, std::int64_t bytes,
                                                   std::int64_t) { act(message, bytes); });
    }
    // Copying is forbidden: the destructor unregisters the handle, so two owners would unregister
    // it twice.
    ProgressHook(const ProgressHook&) = delete;
    ProgressHook& operator=(const ProgressHook&) = delete;
    // After this no more progress reaches the callback, which may refer to an object that is
    // ending.
    ~ProgressHook() { platform::UnregisterReceiver(handle_); }

    // For the job's ProgressWindow.
    platform::WindowHandle Handle() const { return handle_; }

  private:
    // Owned by this hook alone.
    platform::WindowHandle handle_;
};

// Raises the job's stop flag when the progress of block number `raiseAt` arrives.
class StopOnProgress {
  public:
    // Counts progress messages and raises `stop` on the raiseAt-th.
    explicit StopOnProgress(int raiseAt)
        : hook_([this, raiseAt](unsigned message, std::int64_t) {
              // Only WM_FILE_PROGRESS is counted, and the count goes up before the comparison, so
              // raiseAt 1 raises the flag on the first one.
              if (message == WM_FILE_PROGRESS && ++progressCount == raiseAt) {
                  stop = true;
              }
          }) {}

    // Passed to the job as its ProgressWindow.
    platform::WindowHandle Handle() const { return hook_.Handle(); }

    // The job reads this through its StopRequest pointer; it is atomic because the receiver writes
    // it while the job reads it.
    std::atomic<bool> stop{false};
    // Checked by the test after the job ends.
    std::atomic<int> progressCount{0};

  private:
    // Built in the initializer list, after the atomics it refers to.
    ProgressHook hook_;
};

// One row of the stop-request suite.
struct StopCase {
    const char* name;
    std::int32_t operation;
    // When true the flag is up before the job starts.
    bool raisedBefore;
    bool replace;
    // The progress messages expected before the job stops.
    int progressSeen;
    // Which progress message raises the flag; the first by default.
    int raiseAt = 1;
};

// Builds the stop rows.
std::vector<StopCase> StopCases() {
    // A chunk and four blocks more: the job checks for a stop between chunks.
    constexpr int kFirstChunk = static_cast<int>(kChunkSize / BLOCK_SIZE);
    // The source is kChunkSize + 3 * BLOCK_SIZE + 9 bytes: kFirstChunk full blocks, three more and
    // a 9-byte tail, so kFirstChunk + 4 progress messages in all.
    constexpr int kAll = kFirstChunk + 4;
    // A flag raised before gives 0 messages; one raised at the first message lets the whole first
    // chunk finish, so kFirstChunk are seen.
    return {
        {"encrypt, raised before", OP_ENCRYPT, true, false, 0},
        {"encrypt, raised while running", OP_ENCRYPT, false, false, kFirstChunk},
        {"encrypt in place, raised while running", OP_ENCRYPT, false, true, kFirstChunk},
        {"decrypt in place, raised before", OP_DECRYPT, true, true, 0},
        {"decrypt, raised while running", OP_DECRYPT, false, false, kFirstChunk},
        // The whole body is written, the result has not taken its name yet.
        {"decrypt in place, raised with the last block", OP_DECRYPT, false, true, kAll, kAll},
        {"encrypt, raised with the last block", OP_ENCRYPT, false, false, kAll, kAll},
    };
}

// Parameterized over StopCase rows.
class StopRequestTest : public FileSafetyTest, public testing::WithParamInterface<StopCase> {};

// ValuesIn takes the vector built by StopCases.
INSTANTIATE_TEST_SUITE_P(Stops, StopRequestTest, testing::ValuesIn(StopCases()),
                         testing_support::NamedRow());

// A stop at any point ends the job with no temporary file and the source unchanged, and the same
// job record can then run to the end.
TEST_P(StopRequestTest, EndsTheJobWithoutTrace) {
    const StopCase& c = GetParam();
    // The size that makes kAll progress messages, as traced in StopCases.
    const std::string plain = PatternBytes(kChunkSize + 3 * BLOCK_SIZE + 9);
    const std::string path = Path("s.bin");
    // Protected with the values passed to MakeJob below (8, 1, "pw"), so the rerun decrypts.
    const std::string before =
        c.operation == OP_ENCRYPT ? plain : ProtectedBytes(HeadText("08", '1', "pw"), plain, 8);
    WriteFileBytes(path, before);
    NewLog();

    // Lives through both runs, so its hook stays registered while the job reports progress.
    StopOnProgress receiver(c.raiseAt);
    // Raised before the job for the "raised before" rows.
    receiver.stop = c.raisedBefore;
    auto job = MakeJob(path, c.operation, 8, 1, "pw", c.replace);
    // The job polls this flag.
    job.StopRequest = &receiver.stop;
    // Progress goes to the receiver, which counts it and raises the flag.
    job.ProgressWindow = receiver.Handle();
    EXPECT_FALSE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile());

    // The summary says the job was stopped and the source is unchanged.
    EXPECT_EQ(job.Summary, "已中断,原文件未改变");
    // End tells a stop apart from other failures.
    EXPECT_EQ(job.End, JobEnd::Stopped);
    std::vector<std::string> expectedLog;
    if (c.operation == OP_ENCRYPT) {
        expectedLog.push_back(kProbeMiss);
    }
    // The stop is logged against the source path.
    expectedLog.push_back(path + " was interrupted!");
    EXPECT_EQ(NewLog(), expectedLog);
    // The chunk under way is finished, the next one is never started.
    EXPECT_EQ(receiver.progressCount, c.progressSeen);
    // Only the source remains: the temporary file is gone even when the body was fully written.
    EXPECT_EQ(Listing(), std::vector<std::string>{"s.bin"});
    // EXPECT_TRUE keeps the large byte strings out of a failure message.
    EXPECT_TRUE(ReadFileBytes(path) == before) << "the source was changed";

    // The same record runs to the end once the flag is down.
    std::atomic<bool> lowered{false};
    // The receiver's own flag may still be up, so the job is pointed at a fresh lowered one.
    job.StopRequest = &lowered;
    // The summary is printed if the rerun fails.
    EXPECT_TRUE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile()) << job.Summary;
    // A successful run ends as Done.
    EXPECT_EQ(job.End, JobEnd::Done);
    // Removes the source and the result so the fixture finds nothing left behind.
    for (const auto& name : Listing()) {
        fs::remove(Path(name));
    }
}

// One row of the failed-rename suite.
struct RenameCase {
    const char* name;
    std::int32_t operation;
    // The result's name: the stem with a suffix, and the extension kept.
    std::string finalName;
    // The folder refuses every removal (chattr +a), so the temporary file stays.
    bool appendOnlyFolder;
    // An edited copy under the result's name, in the trash before the rename.
    bool inTheWay = false;
};

// Parameterized over RenameCase rows.
class FailedRenameTest : public FileSafetyTest, public testing::WithParamInterface<RenameCase> {};

// Only the third row has a file in the way; only the last has the append-only folder.
INSTANTIATE_TEST_SUITE_P(Renames, FailedRenameTest,
                         testing::Values(RenameCase{"encrypt", OP_ENCRYPT, "f_加密.txt", false},
                                         RenameCase{"decrypt", OP_DECRYPT, "f_解密.txt", false},
                                         RenameCase{
                                             "decrypt, the file in the way already in the trash",
                                             OP_DECRYPT, "f_解密.txt", false, true},
                                         RenameCase{"encrypt, the temp can't be removed",
                                                    OP_ENCRYPT, "f_加密.txt", true}),
                         testing_support::NamedRow());

// A rename that fails with EXDEV leaves the source, removes the temporary file when it can, and
// the summary says why.
TEST_P(FailedRenameTest, RemovesTheTempAndSaysWhy) {
    const RenameCase& c = GetParam();
    // Two blocks and an 11-byte tail.
    const std::string plain = PatternBytes(2 * BLOCK_SIZE + 11);
    const std::string protectedFile = ProtectedBytes(HeadText("09", '0', ""), plain, 9);
    // The error the injected fault returns.
    const std::string reason = platform::ErrorText(EXDEV);
    const std::string dir = Path("case");
    fs::create_directory(dir);
    // In its own folder, so the append-only flag touches only this case.
    const std::string path = dir + "/f.txt";
    const std::string before = c.operation == OP_ENCRYPT ? plain : protectedFile;
    WriteFileBytes(path, before);
    // Where the job would rename its result.
    const std::string finalPath = dir + "/" + c.finalName;
    if (c.inTheWay) {
        // An edited file under the result's name, which the job moves to the trash before it
        // renames.
        WriteFileBytes(finalPath, "edited");
    }
    // chattr runs only for the append-only row and only as root; a failing chattr skips the test
    // as well.
    if (c.appendOnlyFolder &&
        (::geteuid() != 0 || std::system(("chattr +a '" + dir + "' 2>/dev/null").c_str()) != 0)) {
        GTEST_SKIP() << "needs root and a file system with chattr +a";
    }
    // Drains the log after the setup.
    NewLog();

    // Makes the job's rename call fail with EXDEV while this scope lives.
    testing_support::FileFaultScope fault(platform::FileCall::Rename, 0, EXDEV);
    // Default placement: the result goes beside the source.
    auto job = MakeJob(path, c.operation, 9);
    EXPECT_FALSE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile());

    // The usual summary, for rows with no file in the way.
    std::string summary = "无法改名为目标文件: " + reason + ",原文件未改变";
    std::vector<std::string> expectedLog;
    if (c.operation == OP_ENCRYPT) {
        expectedLog.push_back(kProbeMiss);
    }
    // The rename error names the result path, not the temporary one.
    expectedLog.push_back("rename file error! filename:" + finalPath + ": " + reason);
    if (c.inTheWay) {
        // Not lost: the log and the summary say where it is.
        const std::string trashed = TrashFolder() + "/files/" + c.finalName;
        // With a file moved to the trash, the summary says where that file went.
        summary =
            "无法改名为目标文件: " + reason + ",原有的目标文件 " + finalPath + " 已移到回收站";
        // The rename error gains the trashed path, and the trash entry comes just before it.
        expectedLog.back() += "; the file that was in its way is in the trash: " + trashed;
        expectedLog.insert(expectedLog.end() - 1,
                           finalPath + " was in the way and was moved to the trash: " + trashed);
        // The edited file is intact in the trash.
        EXPECT_EQ(ReadFileBytes(trashed), "edited");
    }
    std::vector<std::string> expectedFiles = {"f.txt"};
    // Removal fails with EPERM in an append-only folder, so the temporary file stays and both
    // summary and log say so.
    if (c.appendOnlyFolder) {
        summary += ",临时文件 " + path + ".tmp 未能删除";
        expectedLog.push_back(path + ".tmp can't be removed: " + platform::ErrorText(EPERM));
        expectedFiles.push_back("f.txt.tmp");
        // Clears the flag before the checks, so clean-up can delete the folder whatever they find.
        std::system(("chattr -a '" + dir + "'").c_str());
    }
    // The summary built above for this row.
    EXPECT_EQ(job.Summary, summary);
    EXPECT_EQ(NewLog(), expectedLog);
    // Only the source remains, plus the temporary file in the append-only row; for the in-the-way
    // row the edited file has left the folder.
    EXPECT_EQ(NamesIn(dir), expectedFiles);
    // The source keeps its bytes.
    EXPECT_EQ(ReadFileBytes(path), before);
}

// What sits under the result's name before the job: nothing, a symbolic link, or another file of
// the batch.
enum class Place { Nothing, Link, BatchItem };

// One row: the source's name, the operation, the placement, and the expected summary and last log
// entry, with {final} and {source} filled in by the test.
struct NameCase {
    const char* name;
    std::string source;
    std::int32_t operation;
    Place place;
    std::string summary;
    std::string logEntry;
};

// Builds the name rows.
std::vector<NameCase> NameCases() {
    // 255 bytes is the longest name: the temporary name fits, the result's does not.
    const std::string longStem(247, 'a');
    // The text the job quotes for a name over the limit.
    const std::string tooLong = platform::ErrorText(ENAMETOOLONG);
    // 247 + ".txt" is 251 bytes and the temporary name adds ".tmp" to 255, which fits; the suffix
    // "_" plus two 3-byte UTF-8 characters adds 7, so the result needs 258.
    return {
        {"result name too long", longStem + ".txt", OP_ENCRYPT, Place::Nothing,
         "无法使用目标文件名 {final}: " + tooLong, "{final} can't be used: " + tooLong},
        {"symbolic link under the result's name", "f.txt", OP_ENCRYPT, Place::Link,
         "目标位置 {final} 不是普通文件,未做任何改动",
         "{final} is in the way and is not a regular file!"},
        {"decrypting onto another file of the batch", "f.txt", OP_DECRYPT, Place::BatchItem,
         "目标文件 {final} 是本批要处理的文件,未做任何改动", "{final} is a file of this batch!"},
        {"the trace log as the source", "trace.log", OP_ENCRYPT, Place::Nothing,
         "这是正在写入的日志文件,不能处理", "{source} is the trace log!"},
    };
}

// Parameterized over NameCase rows.
class FinalNameTest : public FileSafetyTest, public testing::WithParamInterface<NameCase> {};

// ValuesIn takes the vector built by NameCases.
INSTANTIATE_TEST_SUITE_P(Names, FinalNameTest, testing::ValuesIn(NameCases()),
                         testing_support::NamedRow());

// A result name that cannot be used is refused before any temporary file is made, so the folder's
// names stay as they were.
TEST_P(FinalNameTest, IsCheckedBeforeTheTemp) {
    const NameCase& c = GetParam();
    const std::string plain = PatternBytes(BLOCK_SIZE + 1);
    // Everything sits at the top of the scratch folder.
    const std::string source = Path(c.source);
    // A source named "trace.log" is not written by the test: the test expects that name to be the
    // log the job is writing.
    const bool logItself = c.source == "trace.log";
    if (!logItself) {
        WriteFileBytes(source, c.operation == OP_ENCRYPT
                                   ? plain
                                   : ProtectedBytes(HeadText("09", '0', ""), plain, 9));
    }
    // Read after the setup, so it also holds the log's contents at this point.
    const std::string before = ReadFileBytes(source);
    auto job = MakeJob(source, c.operation);
    // The temporary name is set on the record before the job runs.
    job.TempName = source + ".tmp";
    // The extension from the last dot: "f.txt" gives ".txt", "trace.log" gives ".log".
    const std::string dot = c.source.substr(c.source.rfind('.'));
    // The full path without the extension.
    const std::string stem = source.substr(0, source.size() - dot.size());
    // For "f.txt" in encrypt this gives the stem plus "_加密.txt".
    const std::string finalName = stem + (c.operation == OP_ENCRYPT ? "_加密" : "_解密") + dot;
    // The batch's file identities; only the BatchItem row fills it.
    std::set<platform::FileId> batch;
    switch (c.place) {
        case Place::Nothing:
            break;
        case Place::Link:
            // A relative link to nothing.
            fs::create_symlink("elsewhere", finalName);
            break;
        case Place::BatchItem:
            WriteFileBytes(finalName, "a file still to come");
            // Both files exist here, so both identities can be dereferenced.
            batch = {*platform::IdentityOf(source), *platform::IdentityOf(finalName)};
            // Points at the local set, which outlives the job.
            job.BatchFiles = &batch;
            break;
    }
    // Taken after the setup, so the job must leave exactly these names.
    const std::vector<std::string> listing = Listing();
    NewLog();

    // Run in this process: none of these rows reaches a blocking open.
    EXPECT_FALSE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile());

    // Replaces the first "{final}" and the first "{source}" in `text`.
    const auto expand = [&](std::string text) {
        for (const auto& [key, value] : {std::pair{std::string("{final}"), finalName},
                                         std::pair{std::string("{source}"), source}}) {
            if (const auto at = text.find(key); at != std::string::npos) {
                text.replace(at, key.size(), value);
            }
        }
        return text;
    };
    // The summary with its placeholders filled in.
    EXPECT_EQ(job.Summary, expand(c.summary));
    const std::vector<std::string> log = NewLog();
    // Ends the test before back() could read an empty vector.
    ASSERT_FALSE(log.empty());
    // Only the last entry is compared, so an encrypt job's kProbeMiss entry need not be listed.
    EXPECT_EQ(log.back(), expand(c.logEntry));
    // Nothing created or removed, the link and the batch file included.
    EXPECT_EQ(Listing(), listing) << "something was created or removed";
    // A log that is the source may grow, so its bytes are not compared.
    if (!logItself) {
        EXPECT_TRUE(ReadFileBytes(source) == before) << "the source was changed";
    }
    // The other batch file keeps its contents.
    if (c.place == Place::BatchItem) {
        EXPECT_EQ(ReadFileBytes(finalName), "a file still to come");
    }
    // remove_all also removes the symbolic link.
    for (const auto& name : Listing()) {
        fs::remove_all(Path(name));
    }
}

// Another user or program acts on the files at one step of the job: the outcome
// reported must match the files left on disk.
enum class Act {
    // The item's folder renamed away and a link to another folder put in its place.
    SwapFolder,
    // A program appends to the source.
    Append,
    // An editor saves over the source: a new file renamed onto its name.
    SaveOver,
    // A file appears under the result's name, which was free.
    MakeFinal,
    // The older result under the result's name is saved over.
    ChangeOlderResult,
};
// What the job should report: success, or a failure naming which file changed.
enum class StepOutcome { Done, SourceChanged, FinalAppeared, FinalChanged };

// One row: the file call at which the action runs, the action, the operation, in place or beside,
// and the expected outcome.
struct StepCase {
    const char* name;
    platform::FileCall step;
    Act act;
    std::int32_t operation;
    bool replace;
    // Decides which branch of the checks applies.
    StepOutcome outcome;
};

// Builds the rows; several actions are tried at more than one step.
std::vector<StepCase> StepCases() {
    using platform::FileCall;
    using Outcome = StepOutcome;
    // In-place rows name the result "x.txt", the source's own name.
    return {
        {"folder swapped after the check", FileCall::Create, Act::SwapFolder, OP_ENCRYPT, false,
         Outcome::Done},
        {"folder swapped after the temp, in place", FileCall::Write, Act::SwapFolder, OP_ENCRYPT,
         true, Outcome::Done},
        {"folder swapped before the rename", FileCall::Rename, Act::SwapFolder, OP_DECRYPT, false,
         Outcome::Done},
        {"folder swapped before the rename, in place", FileCall::Rename, Act::SwapFolder,
         OP_ENCRYPT, true, Outcome::Done},
        {"source appended to after the check", FileCall::Create, Act::Append, OP_ENCRYPT, true,
         Outcome::SourceChanged},
        {"source appended to after the temp", FileCall::Write, Act::Append, OP_DECRYPT, false,
         Outcome::SourceChanged},
        {"source appended to before the sync, in place", FileCall::Sync, Act::Append, OP_ENCRYPT,
         true, Outcome::SourceChanged},
        // Past the final checks the source is only read: the result is of what was read.
        {"source appended to before the rename", FileCall::Rename, Act::Append, OP_ENCRYPT, false,
         Outcome::Done},
        {"source saved over after the check, in place", FileCall::Create, Act::SaveOver, OP_ENCRYPT,
         true, Outcome::SourceChanged},
        {"source saved over before the sync", FileCall::Sync, Act::SaveOver, OP_DECRYPT, true,
         Outcome::SourceChanged},
        {"result's name taken after the check", FileCall::Create, Act::MakeFinal, OP_ENCRYPT, false,
         Outcome::FinalAppeared},
        {"result's name taken before the sync", FileCall::Sync, Act::MakeFinal, OP_DECRYPT, false,
         Outcome::FinalAppeared},
        {"result's name taken before the rename", FileCall::Rename, Act::MakeFinal, OP_ENCRYPT,
         false, Outcome::FinalAppeared},
        {"older result saved over after the temp", FileCall::Write, Act::ChangeOlderResult,
         OP_ENCRYPT, false, Outcome::FinalChanged},
    };
}

// Parameterized over StepCase rows.
class OtherProgramsTest : public FileSafetyTest, public testing::WithParamInterface<StepCase> {};

// ValuesIn takes the vector built by StepCases.
INSTANTIATE_TEST_SUITE_P(Steps, OtherProgramsTest, testing::ValuesIn(StepCases()),
                         testing_support::NamedRow());

// Another program acts at one step of the job; the success or failure reported must match what is
// left on disk.
TEST_P(OtherProgramsTest, ActingDuringTheJob) {
    using Outcome = StepOutcome;
    const StepCase& c = GetParam();
    // Two blocks and a 7-byte tail.
    const std::string plain = PatternBytes(2 * BLOCK_SIZE + 7);
    // Protected with the values (9, 0, empty text) passed to MakeJob below.
    const std::string protectedFile = ProtectedBytes(HeadText("09", '0', ""), plain, 9);
    const bool encrypt = c.operation == OP_ENCRYPT;
    // Layout: case/pub/u/x.txt and an empty case/rootonly.
    const std::string top = Path("case");
    const std::string pub = top + "/pub";
    // The folder a swapped-in link points at; it must stay empty.
    const std::string elsewhere = top + "/rootonly";
    fs::create_directories(pub + "/u");
    fs::create_directories(elsewhere);
    const std::string path = pub + "/u/x.txt";
    // The source's own name in place, otherwise the stem with the operation's suffix.
    const std::string finalBase = c.replace ? "x.txt" : encrypt ? "x_加密.txt" : "x_解密.txt";
    const std::string finalPath = pub + "/u/" + finalBase;
    // What the source holds before the job.
    const std::string before = encrypt ? plain : protectedFile;
    // What the result must hold when the job is done.
    const std::string result = encrypt ? protectedFile : plain;
    WriteFileBytes(path, before);
    // Protected bytes that differ from the new result, so a changed older result can be told
    // apart.
    const std::string olderResult = ProtectedBytes(HeadText("05", '0', ""), "old", 5);
    // Only the ChangeOlderResult row starts with a file under the result's name.
    if (c.act == Act::ChangeOlderResult) {
        WriteFileBytes(finalPath, olderResult);
    }
    // Drains the log after the setup.
    NewLog();

    // The other program's action, run once the job reaches c.step.
    const auto act = [&] {
        switch (c.act) {
            case Act::SwapFolder:
                // The folder moves away under a new name, so the job's files follow it there.
                fs::rename(pub + "/u", pub + "/u.old");
                // Resolved from pub, "../rootonly" leads to case/rootonly, the folder `elsewhere`.
                fs::create_directory_symlink("../rootonly", pub + "/u");
                break;
            case Act::Append: {
                // Appends to the same file, so the source keeps its identity and only grows.
                std::FILE* file = std::fopen(path.c_str(), "ab");
                std::fputs("one more line\n", file);
                std::fclose(file);
                break;
            }
            case Act::SaveOver:
                // The source's name now names a different file.
                WriteFileBytes(path + ".new", "saved by the editor");
                fs::rename(path + ".new", path);
                break;
            case Act::MakeFinal:
            // Both put "notes" under the result's name: for MakeFinal the name was free, for
            // ChangeOlderResult the older result is replaced.
            case Act::ChangeOlderResult:
                WriteFileBytes(finalPath + ".new", "notes");
                fs::rename(finalPath + ".new", finalPath);
                break;
        }
    };
    // Runs `act` when the job reaches the file call c.step, for as long as this scope lives.
    const testing_support::FileStepScope step(c.step, act);
    auto job = MakeJob(path, c.operation, 9, 0, "", c.replace);
    // Run in this process, so the action and the job share its files.
    const bool ok = encrypt ? job.EncryptFile() : job.DecryptFile();

    std::vector<std::string> expectedLog;
    if (encrypt) {
        expectedLog.push_back(kProbeMiss);
    }
    // A job that followed a path through the swapped-in link would have left something here.
    EXPECT_TRUE(NamesIn(elsewhere).empty()) << "a step went through the link";
    // After a swap the job's files are found in u.old.
    const std::string folder = c.act == Act::SwapFolder ? pub + "/u.old" : pub + "/u";
    switch (c.outcome) {
        // Success: the result sits beside or in place of the source in the folder the job started
        // in.
        case Outcome::Done:
            EXPECT_TRUE(ok) << job.Summary;
            EXPECT_EQ(job.Summary, "完成");
            EXPECT_TRUE(ReadFileBytes(folder + "/" + finalBase) == result);
            // In place only x.txt is left; beside, the source and the result.
            EXPECT_EQ(NamesIn(folder), c.replace ? std::vector<std::string>{"x.txt"}
                                                 : (std::vector<std::string>{"x.txt", finalBase}));
            // An append at the rename step comes after the source was read: the source keeps the
            // extra line and the result is of what was read.
            if (c.act == Act::Append) {
                EXPECT_TRUE(ReadFileBytes(path) == before + "one more line\n");
            }
            break;
        // Failure: no result, and the source keeps whatever the other program made of it.
        case Outcome::SourceChanged:
            EXPECT_FALSE(ok);
            EXPECT_EQ(job.Summary, "源文件在处理期间被改动,未做任何改动");
            // Logged against the source path.
            expectedLog.push_back(path + " was changed while it was being processed!");
            // Only the source: no result and no temporary file.
            EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"x.txt"});
            // An appended source holds its old bytes plus the line; a saved-over one holds the
            // editor's text.
            EXPECT_TRUE(ReadFileBytes(path) == (c.act == Act::Append
                                                    ? before + "one more line\n"
                                                    : std::string("saved by the editor")));
            break;
        // Failure: what the other program put under the result's name stays there.
        case Outcome::FinalAppeared:
        case Outcome::FinalChanged:
            EXPECT_FALSE(ok);
            // A name that was free and got taken is reported as appeared; an older result that was
            // replaced is reported as changed.
            if (c.outcome == Outcome::FinalAppeared) {
                EXPECT_EQ(job.Summary, "目标文件 " + finalPath + " 在处理期间出现,未做任何改动");
                expectedLog.push_back(finalPath + " appeared while the file was being processed!");
            } else {
                EXPECT_EQ(job.Summary, "目标文件 " + finalPath + " 在处理期间被改动,未做任何改动");
                expectedLog.push_back(finalPath +
                                      " was changed while the file was being processed!");
            }
            // The source and the file under the result's name, nothing more.
            EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"x.txt", finalBase}));
            // The job did not overwrite the other program's file.
            EXPECT_EQ(ReadFileBytes(finalPath), "notes");
            // The source is untouched in both of these outcomes.
            EXPECT_TRUE(ReadFileBytes(path) == before);
            break;
    }
    // The log as built in the branch taken.
    EXPECT_EQ(NewLog(), expectedLog);
}

// Each test beside the source and in its place.
class InPlaceOrBesideTest : public FileSafetyTest, public testing::WithParamInterface<bool> {};

// false runs beside the source, true in place; the names say which.
INSTANTIATE_TEST_SUITE_P(Places, InPlaceOrBesideTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             // Test names that do not depend on the bool's printing.
                             return std::string(row.param ? "in_place" : "beside_the_source");
                         });

// Run by nobody, an in-place encrypt that cannot keep the source's owner and group is refused;
// beside it the job goes ahead.
TEST_P(InPlaceOrBesideTest, OwnerThatCannotBeKeptRefusesTheReplace) {
    // true for in place.
    const bool replace = GetParam();
    // Handing files to another user needs root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the files to another user";
    }
    // The uid the child switches to, and the owner given to the source.
    constexpr uid_t kNobody = 65534;
    // A directory the other user may write in, and a file of theirs whose group
    // (root's) they are not in: beside the source the result takes their group,
    // in place of the source it may not.
    ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);
    // 0777, so nobody may create the temporary file and the result here.
    const std::string dir = Path("shared");
    fs::create_directory(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    // The source, owned by nobody and group 0, which nobody is not in after the child drops all
    // its groups.
    const std::string path = dir + "/theirs.txt";
    const std::string plain = PatternBytes(BLOCK_SIZE + 3);
    WriteFileBytes(path, plain);
    // Owner nobody, group 0.
    ASSERT_EQ(::chown(path.c_str(), kNobody, 0), 0);
    // Drains the log after the setup.
    NewLog();

    // The child becomes nobody before the job runs.
    const auto outcome = RunInChild(MakeJob(path, OP_ENCRYPT, 9, 0, "", replace), [] {
        // setgid and setgroups need root, so they come before setuid; if any fails the child exits
        // with 2, and RunInChild's status check fails.
        if (::setgid(kNobody) != 0 || ::setgroups(0, nullptr) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
    });

    // The text the job quotes when the owner change is refused with EPERM.
    const std::string reason = platform::ErrorText(EPERM);
    const std::vector<std::string> files = NamesIn(dir);
    // In place the temporary file would have to take group 0, which nobody may not give it.
    if (replace) {
        EXPECT_FALSE(outcome.ok);
        // The summary says the owner and group could not be kept.
        EXPECT_EQ(outcome.summary, "无法保留原文件的所有者和组: " + reason);
        EXPECT_EQ(NewLog(),
                  (std::vector<std::string>{
                      kProbeMiss, path + ".tmp can't take the owner of the source: " + reason}));
        // The temporary file was removed and the source is unchanged.
        EXPECT_EQ(files, std::vector<std::string>{"theirs.txt"});
        EXPECT_TRUE(ReadFileBytes(path) == plain) << "the source was changed";
    } else {
        // Beside the source the result takes nobody's group, so nothing stops it.
        EXPECT_TRUE(outcome.ok) << outcome.summary;
        EXPECT_EQ(files, (std::vector<std::string>{"theirs.txt", "theirs_加密.txt"}));
        // Removes the result so the fixture finds only what it expects.
        fs::remove(dir + "/theirs_加密.txt");
    }
}

// The raw value of extended attribute `name` of `path`; empty when it has none.
std::string Attribute(const std::string& path, const char* name) {
    // A value over 4096 bytes makes getxattr fail, and a missing attribute does too; both give an
    // empty string.
    std::string value(4096, '\0');
    // getxattr follows a link to its target.
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    // A negative size becomes 0; otherwise the buffer is cut to the value's length.
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return value;
}

// A POSIX ACL as the kernel stores it: user::rw-, user:nobody:rw-, group::r--,
// mask::rw-, other::---. Its group bits in the mode are the mask's.
std::string AccessAcl() {
    // Filled byte by byte by `put`.
    std::string value;
    // Appends the low `bytes` bytes of `number`, least significant first: put(2, 4) adds 02 00 00
    // 00.
    const auto put = [&value](std::uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value += static_cast<char>((number >> (8 * i)) & 0xFF);
        }
    };
    put(2, 4);  // version
    // The id stored with entries that name no particular user or group.
    const std::uint32_t anyone = 0xFFFFFFFF;
    // Each entry is a 2-byte tag, 2-byte permissions and 4-byte id, 8 bytes in all; with the
    // 4-byte header the value is 4 + 5 * 8 = 44 bytes.
    for (const auto& [tag, permissions, id] :
         {std::tuple{1u, 6u, anyone}, std::tuple{2u, 6u, 65534u}, std::tuple{4u, 4u, anyone},
          std::tuple{0x10u, 6u, anyone}, std::tuple{0x20u, 0u, anyone}}) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return value;
}

// An encrypted result, beside or in place, carries the source's ACL, user attribute and
// modification time, and not its file capability.
TEST_P(InPlaceOrBesideTest, ResultKeepsWhatTheSourceHad) {
    const bool replace = GetParam();
    // Set on the source below and expected byte for byte on the result.
    const std::string acl = AccessAcl();
    // File capabilities (version 2, CAP_NET_BIND_SERVICE permitted) are never carried.
    const std::string capability(
        "\x00\x00\x00\x02\x00\x04\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00",
        20);
    // Only root may set a security.* attribute, so the capability is set only then.
    const bool root = ::geteuid() == 0;
    const std::string plain = PatternBytes(BLOCK_SIZE + 5);
    // At the top of the scratch folder.
    const std::string path = Path("photo.jpg");
    WriteFileBytes(path, plain);
    // 0640 first; setting the ACL then turns the group bits into the mask's rw, 0660.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // A scratch file system without ACLs or user.* attributes skips the test instead of failing
    // it.
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.origin", "camera", 6, 0) != 0) {
        GTEST_SKIP() << "the scratch file system keeps no ACLs or user attributes";
    }
    if (root) {
        // The capability check at the end also holds when this was never set.
        ASSERT_EQ(::setxattr(path.c_str(), "security.capability", capability.data(),
                             capability.size(), 0),
                  0);
    }
    // The access time is left as it is; the modification time becomes 1000000000 s and 123456789
    // ns.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
    // AT_FDCWD with flag 0 follows `path` like a plain path.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    // In place or beside, as the parameter says.
    auto job = MakeJob(path, OP_ENCRYPT, 9, 0, "", replace);
    // ASSERT stops here if the job fails, as the checks below would read a missing file.
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;

    // In place the result keeps the source's name; beside it takes the suffix.
    const std::string result = replace ? path : Path("photo_加密.jpg");
    struct stat info {};
    // The mode and times come from stat.
    ASSERT_EQ(::stat(result.c_str(), &info), 0);
    // The ACL is carried byte for byte.
    EXPECT_EQ(Attribute(result, "system.posix_acl_access"), acl);
    // 0660 here, not 0640: the ACL's mask decides the group bits.
    EXPECT_EQ(info.st_mode & 0777, 0660u) << "the group bits are not the ACL's mask";
    // A user.* attribute is carried.
    EXPECT_EQ(Attribute(result, "user.origin"), "camera");
    // Empty either way: not carried, and never set when not root.
    EXPECT_EQ(Attribute(result, "security.capability"), "");
    // Seconds and nanoseconds both match the source.
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 123456789);
    // Removes the source and the result.
    for (const auto& name : Listing()) {
        fs::remove(Path(name));
    }
}

// In place, a source with a second hard link is refused; beside the source the same job succeeds.
TEST_F(FileSafetyTest, HardLinkedSourceIsNotReplaced) {
    const std::string plain = PatternBytes(BLOCK_SIZE + 5);
    const std::string path = Path("doc.txt");
    fs::create_directory(Path("backup"));
    WriteFileBytes(path, plain);
    // Gives the source a link count of 2.
    fs::create_hard_link(path, Path("backup/doc.txt"));
    // Drains the log after the setup.
    NewLog();

    // true: replace the source in place.
    auto job = MakeJob(path, OP_ENCRYPT, 9, 0, "", true);
    // Refused before anything is written.
    EXPECT_FALSE(job.EncryptFile());
    EXPECT_EQ(job.Summary, "源文件有多个硬链接,替换后其他名称仍是原内容,未做任何改动");
    // The count of links is logged.
    EXPECT_EQ(NewLog(), (std::vector<std::string>{
                            kProbeMiss, path + " has 2 hard links and can't be replaced!"}));
    // The backup folder and the source, nothing new.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"backup", "doc.txt"}));
    // The source keeps its bytes.
    EXPECT_TRUE(ReadFileBytes(path) == plain);

    // Beside the source nothing is replaced, so the other names stay as they are anyway.
    job.Replace = false;
    // The summary is printed if this run fails.
    EXPECT_TRUE(job.EncryptFile()) << job.Summary;
    // The other name still reads the plain bytes.
    EXPECT_TRUE(ReadFileBytes(Path("backup/doc.txt")) == plain);
}

// A result made by nobody keeps the source's group when nobody is in it, though the owner cannot
// be kept.
TEST_F(FileSafetyTest, GroupIsKeptWhenTheOwnerCannotBe) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the files to another user";
    }
    // The user the child becomes.
    constexpr uid_t kNobody = 65534;
    // The source's group, which the child keeps among its groups.
    constexpr gid_t kReaders = 4;
    // root:4 0640, decrypted beside itself by a member of group 4 that is not root.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    // 1000 bytes of plain text.
    const std::string plain = PatternBytes(1000);
    const std::string path = Path("report.txt");
    // Protected with the values MakeJob uses by default here.
    WriteFileBytes(path, ProtectedBytes(HeadText("09", '0', ""), plain, 9));
    // Owner root, group kReaders.
    ASSERT_EQ(::chown(path.c_str(), 0, kReaders), 0);
    // Group may read, so the child can read the source through kReaders.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    // Decrypted beside the source by the child.
    const auto outcome = RunInChild(MakeJob(path, OP_DECRYPT), [] {
        // setgroups needs root, so it runs first; the child ends up with uid and gid nobody and
        // kReaders as its only extra group.
        const gid_t groups[] = {kReaders};
        if (::setgroups(1, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
    });

    // ASSERT ends the test if the job failed, before stat reads a missing result.
    ASSERT_TRUE(outcome.ok) << outcome.summary;
    struct stat info {};
    ASSERT_EQ(::stat(Path("report_解密.txt").c_str(), &info), 0);
    // The result is owned by its creator, nobody.
    EXPECT_EQ(info.st_uid, kNobody);
    // The group is the source's, which the child may give since it is in that group.
    EXPECT_EQ(info.st_gid, kReaders);
    // The mode is copied from the source.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A folder the user may not write in refuses the temporary file, and nothing changes.
TEST_F(FileSafetyTest, UnwritableDirectoryRefusesTheTemp) {
    // Root writes past the mode bits, so the test means nothing then.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores permission bits";
    }
    // A folder of its own, made read-only below.
    const std::string dir = Path("ro");
    fs::create_directory(dir);
    const std::string path = dir + "/f";
    // 1000 bytes written while the folder is still writable.
    WriteFileBytes(path, PatternBytes(1000));
    // 0555: readable and searchable, no one may create in it.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    // The fixture's clean-up only opens the top directory.
    struct Reopen {
        // The folder whose mode the destructor restores.
        std::string dir;
        // Runs at scope exit, ASSERT failures included, so later clean-up may delete the folder's
        // contents.
        ~Reopen() { ::chmod(dir.c_str(), 0755); }
    } reopen{dir};
    // Drains the log after the setup.
    NewLog();

    // Beside the source, so a temporary file would be needed.
    auto job = MakeJob(path, OP_ENCRYPT);
    EXPECT_FALSE(job.EncryptFile());

    // The text for EACCES.
    const std::string reason = platform::ErrorText(EACCES);
    // The summary quotes the error.
    EXPECT_EQ(job.Summary, "无法创建临时文件: " + reason);
    EXPECT_EQ(NewLog(),
              (std::vector<std::string>{kProbeMiss, path + ".tmp can't be created: " + reason}));
    // Only the source: no temporary file was made.
    EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"f"});
    // The source keeps its bytes.
    EXPECT_EQ(ReadFileBytes(path), PatternBytes(1000));
}

// The trash's record lets the desktop put the file back where it was: written
// exclusively beside it, its path percent-encoded; a second file of the same
// name gets a name of its own.
TEST_F(FileSafetyTest, TrashRecordsWhereTheFileCameFrom) {
    // A folder name with non-ASCII characters, a space and a percent sign, all of which must be
    // encoded in the record.
    const std::string dir = Path("报告 100%");
    fs::create_directory(dir);
    // "#" must be encoded too.
    const std::string path = dir + "/a#b.txt";
    WriteFileBytes(path, ProtectedBytes(HeadText("09", '0', ""), PatternBytes(100), 9));
    // Two rounds: each puts an edited file under the result's name, and decrypting moves it to the
    // trash.
    for (const char* edit : {"first edit", "second edit"}) {
        WriteFileBytes(dir + "/a#b_解密.txt", edit);
        auto job = MakeJob(path, OP_DECRYPT);
        // ASSERT ends the test if a round fails, since the trash checks depend on both.
        ASSERT_TRUE(job.DecryptFile()) << job.Summary;
    }
    // The trash's files folder under the scratch data home.
    const std::string files = TrashFolder() + "/files/";
    // The second file of the same name gets ".2" appended.
    EXPECT_EQ(TrashedNames(), (std::vector<std::string>{"a#b_解密.txt", "a#b_解密.txt.2"}));
    // Each trashed file keeps its own edit.
    EXPECT_EQ(ReadFileBytes(files + "a#b_解密.txt"), "first edit");
    // The second edit is kept apart from the first.
    EXPECT_EQ(ReadFileBytes(files + "a#b_解密.txt.2"), "second edit");
    // One record per trashed file, named after it with ".trashinfo".
    EXPECT_EQ(NamesIn(TrashFolder() + "/info"),
              (std::vector<std::string>{"a#b_解密.txt.2.trashinfo", "a#b_解密.txt.trashinfo"}));
    // The record of the first trashed file.
    const std::string record = ReadFileBytes(TrashFolder() + "/info/a#b_解密.txt.trashinfo");
    // The scratch folder's own name needs no escapes.
    const std::regex expected("\\[Trash Info\\]\nPath=" + dir_ +
                              "/%E6%8A%A5%E5%91%8A%20100%25/a%23b_%E8%A7%A3%E5%AF%86\\.txt\n"
                              "DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    // The record is printed if it does not match.
    EXPECT_TRUE(std::regex_match(record, expected)) << record;
    struct stat folder {};
    // stat must succeed before the mode is compared.
    EXPECT_EQ(::stat((TrashFolder() + "/files").c_str(), &folder), 0);
    // 0700: only the owner may list or enter the trash.
    EXPECT_EQ(folder.st_mode & 0777, 0700U) << "others could read what is in the trash";
}

// `text` with each "%XX" turned back into its byte, as a trash browser reads a record's path.
std::string PercentDecoded(const std::string& text) {
    // Built a byte at a time.
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Decodes only when two characters follow the "%": "a%20b" gives "a b", while a "%" among
        // the last two characters is kept as it is.
        if (text[at] == '%' && at + 2 < text.size()) {
            // The two characters are read in base 16.
            decoded.push_back(static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16)));
            // Skips the two digits; the loop's ++at skips past them.
            at += 2;
        } else {
            decoded.push_back(text[at]);
        }
    }
    // The bytes as a trash browser would use them.
    return decoded;
}

// A bind mount is a mount of its own: it shows the device of the file system it
// binds, yet no rename leaves it. A file in the way there goes to the trash at the
// mount's top, with a record that puts it back where it was.
TEST_F(FileSafetyTest, FileInTheWayOnABindMountGoesToTheMountsTrash) {
    // The folder that is bound.
    const std::string source = Path("src");
    // The mount point where it is bound.
    const std::string bound = Path("dst");
    fs::create_directory(source);
    fs::create_directory(bound);
    const std::string plain = PatternBytes(1000);
    // A protected source.
    WriteFileBytes(source + "/f.txt", ProtectedBytes(HeadText("09", '0', ""), plain, 9));
    // An edited file under the result's name, which the job must move to a trash.
    WriteFileBytes(source + "/f_解密.txt", "edited");
    // A non-zero result is taken as an errno value; where binding is not possible the test is
    // skipped.
    if (const int error = testing_support::BindFile(source, bound); error != 0) {
        GTEST_SKIP() << "a folder cannot be bound here: " << platform::ErrorText(error);
    }
    // Unmounts at scope exit, ASSERT failures included.
    const struct Unbind {
        std::string at;
        ~Unbind() { testing_support::UnbindFile(at); }
    } unbind{bound};

    // The job is given the path through the mount.
    auto job = MakeJob(bound + "/f.txt", OP_DECRYPT);
    // ASSERT ends the test if the job fails, since the trash checks depend on it.
    ASSERT_TRUE(job.DecryptFile()) << job.Summary;

    // The summary names the trashed file by its path through the mount.
    EXPECT_EQ(job.Summary, "完成,原有的目标文件 " + bound + "/f_解密.txt 已移到回收站");
    // The decrypted result took the result's name.
    EXPECT_TRUE(ReadFileBytes(bound + "/f_解密.txt") == plain);
    // The trash at the mount's top: ".Trash-" followed by the real uid.
    const std::string trash = bound + "/.Trash-" + std::to_string(::getuid());
    // The edited file is intact in that trash.
    EXPECT_EQ(ReadFileBytes(trash + "/files/f_解密.txt"), "edited");
    // The home trash got nothing.
    EXPECT_EQ(TrashedNames(), std::vector<std::string>{}) << "the home trash is on another mount";
    // The record beside the trashed file.
    const std::string record = ReadFileBytes(trash + "/info/f_解密.txt.trashinfo");
    std::smatch fields;
    // Captures the Path value to restore from it.
    ASSERT_TRUE(std::regex_match(
        record, fields,
        std::regex("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT"
                   "\\d\\d:\\d\\d:\\d\\d\n")))
        << record;
    // Restored as a trash browser does: the path is relative to the mount's top.
    const std::string restored = bound + "/" + PercentDecoded(fields[1].str());
    // Decoded and joined to the mount's top, the path leads back to where the file was.
    EXPECT_EQ(restored, bound + "/f_解密.txt");
    // The decrypted result is removed to make room, then the edited file is renamed back from the
    // trash; rename works only within one mount.
    fs::remove(restored);
    EXPECT_EQ(::rename((trash + "/files/f_解密.txt").c_str(), restored.c_str()), 0)
        << platform::ErrorText(errno);
    // The edited file is back under its own name.
    EXPECT_EQ(ReadFileBytes(restored), "edited");
}

// Where no trash can take the file in the way, it stays as it was and the item
// is refused naming it; nothing else changes.
enum class NoTrash { DataHomeIsAFile, FilesFolderIsALink };

// One row: how the trash is broken, the operation, and the error the job must quote.
struct NoTrashCase {
    const char* name;
    NoTrash trash;
    std::int32_t operation;
    // ENOTDIR when the data home is a file, ELOOP when the trash's files folder is a link.
    int error;
};

// Parameterized over NoTrashCase rows.
class NoTrashTest : public FileSafetyTest, public testing::WithParamInterface<NoTrashCase> {};

// NamedRow turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(Trashes, NoTrashTest,
                         testing::Values(NoTrashCase{"decrypt, the home trash cannot be made",
                                                     NoTrash::DataHomeIsAFile, OP_DECRYPT, ENOTDIR},
                                         NoTrashCase{"encrypt, the trash's folder is a link",
                                                     NoTrash::FilesFolderIsALink, OP_ENCRYPT,
                                                     ELOOP}),
                         testing_support::NamedRow());

// When no trash can take the file in the way, the file stays, the job is refused, and the folder
// is unchanged.
TEST_P(NoTrashTest, FileInTheWayIsKept) {
    using Trash = NoTrash;
    const NoTrashCase& c = GetParam();
    // One block and 3 bytes.
    const std::string plain = PatternBytes(BLOCK_SIZE + 3);
    // A folder of its own, so NamesIn sees only this case's files.
    const std::string dir = Path("case");
    fs::create_directory(dir);
    const bool encrypt = c.operation == OP_ENCRYPT;
    const std::string path = dir + "/f.txt";
    // The result path for the operation.
    const std::string finalPath = dir + (encrypt ? "/f_加密.txt" : "/f_解密.txt");
    // For encrypt the file in the way is protected with other values, so its bytes differ from the
    // new result.
    const std::string inTheWay =
        encrypt ? ProtectedBytes(HeadText("03", '0', ""), "a colleague's", 3) : "edited";
    // The source for the operation.
    WriteFileBytes(path, encrypt ? plain : ProtectedBytes(HeadText("09", '0', ""), plain, 9));
    // The file in the way.
    WriteFileBytes(finalPath, inTheWay);
    // Clears the data home so the broken trash below is all there is.
    fs::remove_all(dataHome_);
    switch (c.trash) {
        case Trash::DataHomeIsAFile:
            // The data home becomes a file, so no trash can be made under it.
            WriteFileBytes(dataHome_, "not a folder");
            break;
        case Trash::FilesFolderIsALink:
            fs::create_directories(TrashFolder());
            // The files folder is a link to the item's own folder.
            fs::create_directory_symlink(dir, TrashFolder() + "/files");
            break;
    }
    // Drains the log after the setup.
    NewLog();

    auto job = MakeJob(path, c.operation);
    // The job must fail.
    EXPECT_FALSE(encrypt ? job.EncryptFile() : job.DecryptFile());

    // The text for the row's error.
    const std::string reason = platform::ErrorText(c.error);
    // The summary names the file and the error.
    EXPECT_EQ(job.Summary,
              "目标文件 " + finalPath + " 无法移到回收站: " + reason + ",未做任何改动");
    std::vector<std::string> expectedLog;
    if (encrypt) {
        expectedLog.push_back(kProbeMiss);
    }
    // The log entry quotes the same error.
    expectedLog.push_back(finalPath + " is in the way and can't be moved to the trash: " + reason);
    EXPECT_EQ(NewLog(), expectedLog);
    // The source and the file in the way; nothing was added through the link.
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"f.txt", finalPath.substr(dir.size() + 1)}));
    // The file in the way keeps its bytes.
    EXPECT_EQ(ReadFileBytes(finalPath), inTheWay);
    // Removes the broken data home for the next test.
    fs::remove_all(dataHome_);
}

// Holds a lock on `path` in a child process until the returned guard ends it.
class LockHolder {
  public:
    // Returns only after the child reports its lock taken, so the job that follows runs while the
    // lock is held.
    LockHolder(const std::string& path, const std::function<bool(int)>& lock) {
        // ready carries one byte from child to parent: '1' when the lock is held.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        // The lock belongs to the child's own open file, apart from any the parent opens.
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            // Opened for reading and writing, which a write record lock needs.
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            // '1' only when the open and the lock both succeeded.
            const char held = fd >= 0 && lock(fd) ? '1' : '0';
            // If the report cannot be sent, the child exits with 1.
            if (::write(ready[1], &held, 1) != 1) {
                ::_exit(1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        // Stays '0' if nothing could be read.
        char held = '0';
        // Blocks until the child has reported.
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        // A child that could not lock fails the test here.
        EXPECT_EQ(held, '1') << "the child could not take its lock";
        ::close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // SIGKILL ends the child and releases its lock; waitpid reaps it.
    ~LockHolder() {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }

  private:
    // -1 until fork sets it.
    pid_t child_ = -1;
};

// Tries a record lock of `type` on the whole file of `fd`.
bool RecordLock(int fd, short type) {
    // Zero start and zero length from value-initialization cover the whole file.
    struct flock whole {};
    // F_WRLCK for writing or F_RDLCK for reading.
    whole.l_type = type;
    // The start is measured from the file's beginning.
    whole.l_whence = SEEK_SET;
    // F_SETLK does not wait: a conflicting lock makes it fail at once.
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}

// A program that locked its file to write it may still be writing: the file is
// in use, in place and beside. A reader's shared lock is no obstacle.
struct LockCase {
    // The row's name.
    const char* name;
    // Takes the lock on the descriptor it is given and returns whether it got it.
    std::function<bool(int)> lock;
    // In place or beside.
    bool replace;
    // Whether the job must refuse the source as in use.
    bool inUse;
};

// Exclusive locks block the job in both placements; shared locks let it run.
std::vector<LockCase> LockCases() {
    return {
        {"flock, exclusive, in place", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }, true,
         true},
        {"flock, exclusive, beside", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }, false, true},
        {"record lock for writing, in place", [](int fd) { return RecordLock(fd, F_WRLCK); }, true,
         true},
        {"record lock for writing, beside", [](int fd) { return RecordLock(fd, F_WRLCK); }, false,
         true},
        {"flock, shared", [](int fd) { return ::flock(fd, LOCK_SH) == 0; }, true, false},
        {"record lock for reading", [](int fd) { return RecordLock(fd, F_RDLCK); }, false, false},
    };
}

// Parameterized over LockCase rows.
class SourceLockTest : public FileSafetyTest, public testing::WithParamInterface<LockCase> {};

// ValuesIn takes the vector built by LockCases.
INSTANTIATE_TEST_SUITE_P(Locks, SourceLockTest, testing::ValuesIn(LockCases()),
                         testing_support::NamedRow());

// A lock for writing held by another process makes the job refuse the source; a lock for reading
// does not.
TEST_P(SourceLockTest, ByAnotherProgramIsInUse) {
    const LockCase& c = GetParam();
    // A short text file.
    const std::string plain = "app.log line 1\n";
    const std::string path = Path("app.log");
    WriteFileBytes(path, plain);
    // The names before the job, for the in-use rows.
    const std::vector<std::string> before = Listing();
    // Drains the log after the setup.
    NewLog();
    // Set inside the block while the lock is held.
    bool ok = false;
    // Built before the lock, so only the run happens under it.
    auto job = MakeJob(path, OP_ENCRYPT, 9, 0, "", c.replace);
    {
        // The lock is held from here to the end of the block.
        const LockHolder holder(path, c.lock);
        // Runs while the other process holds its lock.
        ok = job.EncryptFile();
    }
    // Succeeds exactly when the lock is no obstacle.
    EXPECT_EQ(ok, !c.inUse) << job.Summary;
    if (c.inUse) {
        // The summary says the source is locked by another program.
        EXPECT_EQ(job.Summary, "源文件正被其他程序锁定使用,未做任何改动");
        EXPECT_EQ(NewLog(),
                  (std::vector<std::string>{kProbeMiss, path + " is locked by another program!"}));
        // Nothing was created.
        EXPECT_EQ(Listing(), before);
        // The source keeps its bytes.
        EXPECT_EQ(ReadFileBytes(path), plain);
    }
    // Removes the source and any result.
    for (const auto& name : Listing()) {
        fs::remove(Path(name));
    }
}

// While the job reads its source, a program that locks before writing must wait:
// neither kind of lock for writing is granted to it.
TEST_F(FileSafetyTest, SourceIsLockedWhileItIsRead) {
    // Three full blocks.
    const std::string path = Path("app.log");
    // Three blocks, so the job is still working when the step runs.
    WriteFileBytes(path, PatternBytes(3 * BLOCK_SIZE));
    // Set inside the step.
    bool flockRefused = false;
    bool recordLockRefused = false;
    // At the job's write call, while the source is still open, another process and this one try to
    // lock it for writing.
    const testing_support::FileStepScope step(platform::FileCall::Write, [&] {
        // Record locks are the process's own: another process asks, first, as
        // closing any descriptor of the file ends this process's record locks.
        const pid_t child = ::fork();
        // The child's own open; it exits 0 only when the write lock is refused.
        if (child == 0) {
            const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            ::_exit(other >= 0 && !RecordLock(other, F_WRLCK) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // True only when the child was refused its lock.
        recordLockRefused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A new open file description, so its flock conflicts with the job's even in the same
        // process.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // LOCK_NB makes a refusal return at once with EWOULDBLOCK instead of waiting.
        flockRefused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
    });
    // Beside the source, by default.
    auto job = MakeJob(path, OP_ENCRYPT);
    // ASSERT ends the test if the job fails, as the step's results would then mean nothing.
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    EXPECT_TRUE(flockRefused);
    EXPECT_TRUE(recordLockRefused);
    // Released with the job: the program may write again.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Succeeds once the job is over.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

// Who may do what with a file: owner, group, mode bits and every extended
// attribute (its ACL among them), by name and value.
struct Access {
    // From st_uid.
    uid_t owner = 0;
    // From st_gid.
    gid_t group = 0;
    // The permission bits with setuid, setgid and sticky.
    mode_t mode = 0;
    // Sorted by name, so equality does not depend on the listing order.
    std::vector<std::pair<std::string, std::string>> attributes;
    // Compares all four fields, values of the attributes included.
    bool operator==(const Access&) const = default;
};

// Lets test failures print an Access; attribute values are shown only by their size.
void PrintTo(const Access& access, std::ostream* out) {
    *out << access.owner << ":" << access.group << " " << std::oct << access.mode << std::dec;
    // One name and size per attribute.
    for (const auto& [name, value] : access.attributes) {
        *out << " " << name << "(" << value.size() << " bytes)";
    }
}

// Reads the access of `path` itself: lstat does not follow a link.
Access AccessOf(const std::string& path) {
    Access access;
    struct stat info {};
    // The expectation names the path if lstat fails.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    access.owner = info.st_uid;
    access.group = info.st_gid;
    // The low 12 bits of st_mode.
    access.mode = info.st_mode & 07777;
    // listxattr writes the names one after another, each ended by a NUL; a list over 4096 bytes
    // gives an empty list.
    std::string names(4096, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    // A negative size becomes 0.
    names.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    // Each pass moves past the next NUL: "a\0bc\0" gives "a" at 0 and "bc" at 2, then at becomes
    // 5, the size, and the loop ends.
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.substr(at, names.find('\0', at) - at);
        // Each value is read through Attribute, so a missing or over-long one is empty.
        access.attributes.emplace_back(name, Attribute(path, name.c_str()));
    }
    // Sorted so two files with the same attributes compare equal.
    std::sort(access.attributes.begin(), access.attributes.end());
    return access;
}

// An older result that holds exactly the new one's bytes stays under its name, but
// with exactly the access the new result would have had: never readable by more
// than the source, whatever it allowed before. One the user may not change, or
// one with other names whose access is not the result's to change, goes to the
// trash like any file in the way.
enum class Twist {
    // No twist: the same user reruns on the older result, which has one name.
    None,
    // The older result is handed to nobody before the rerun.
    OlderOfAnotherUser,
    // The rerun is nobody's, who may not change the older result (root's).
    RerunByAnotherUser,
    // The older result has a second name.
    OlderHasAnotherName,
};

// One row of the kept-result suite.
struct KeptResultCase {
    const char* name;
    std::int32_t operation;
    // The mode given to the older result before the rerun.
    mode_t olderMode;
    // Attributes put on the source, or on the older result, before the rerun.
    const char* sourceAttribute;
    // nullptr when no attribute is set; kAcl gets AccessAcl's value, kOrigin gets "camera".
    const char* olderAttribute;
    // Which extra circumstance the row adds.
    Twist twist;
};

// Prints only the row's name in failure messages.
void PrintTo(const KeptResultCase& row, std::ostream* out) {
    *out << row.name;
}

// The ACL attribute's name.
constexpr char kAcl[] = "system.posix_acl_access";
// A user attribute's name.
constexpr char kOrigin[] = "user.origin";
// The uid and gid given to files and to the child for the other-user rows.
constexpr uid_t kOtherUser = 65534;

// Parameterized over KeptResultCase rows.
class KeptResultTest : public FileSafetyTest,
                       public ::testing::WithParamInterface<KeptResultCase> {};

// A rerun whose result is already on disk keeps that file with exactly the source's access, or
// moves it to the trash where that access cannot be given.
TEST_P(KeptResultTest, KeptResultHasExactlyTheSourcesAccess) {
    const KeptResultCase& row = GetParam();
    // These rows need root to hand files over.
    const bool anotherUser =
        row.twist == Twist::OlderOfAnotherUser || row.twist == Twist::RerunByAnotherUser;
    // Skipped rather than failed without root.
    if (::geteuid() != 0 && anotherUser) {
        GTEST_SKIP() << "needs root to hand files to another user";
    }
    const bool encrypt = row.operation == OP_ENCRYPT;
    // Another user reruns in a folder both may write in.
    std::string dir = dir_;
    if (row.twist == Twist::RerunByAnotherUser) {
        // 0711 lets the other user reach `shared` without listing the top.
        ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);
        dir = Path("shared");
        fs::create_directory(dir);
        // 0777 so the other user may create files here.
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    }
    const std::string plain = PatternBytes(BLOCK_SIZE + 11);
    // A decrypt source already carries the encrypt suffix, so its result is "b_加密_解密.txt".
    const std::string source = dir + (encrypt ? "/a.txt" : "/b_加密.txt");
    const std::string resultName = encrypt ? "a_加密.txt" : "b_加密_解密.txt";
    const std::string result = dir + "/" + resultName;
    // Written plain, or protected with the values MakeJob uses.
    WriteFileBytes(source, encrypt ? plain : ProtectedBytes(HeadText("09", '0', ""), plain, 9));
    // 0644 for the first run.
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    auto first = MakeJob(source, row.operation);
    // The first run makes the result that the rerun finds.
    ASSERT_TRUE(encrypt ? first.EncryptFile() : first.DecryptFile()) << first.Summary;
    // The bytes the rerun must also produce.
    const std::string resultBytes = ReadFileBytes(result);

    // The user narrows the source; the older result allows what it allowed, or more.
    ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
    // The older result now allows at least what it did.
    ASSERT_EQ(::chmod(result.c_str(), row.olderMode), 0);
    if (row.twist == Twist::OlderOfAnotherUser) {
        // Handed to the other user.
        ASSERT_EQ(::chown(result.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod(result.c_str(), row.olderMode), 0);
    }
    // The names expected at the end, in the folder of the row.
    std::vector<std::string> names = {source.substr(dir.size() + 1), resultName};
    if (row.twist == Twist::OlderHasAnotherName) {
        // A second name for the older result.
        fs::create_hard_link(result, dir + "/shared copy");
        names.push_back("shared copy");
    }
    const std::string acl = AccessAcl();
    // Puts the row's attributes on the source and the older result.
    for (const auto& [path, attribute] :
         {std::pair{source, row.sourceAttribute}, std::pair{result, row.olderAttribute}}) {
        // A null pointer means no attribute for that file.
        if (attribute == nullptr) {
            continue;
        }
        // Compares the text, not the pointer: kAcl gets the ACL, anything else "camera".
        const std::string value = attribute == std::string(kAcl) ? acl : std::string("camera");
        // A file system without that attribute skips the test.
        if (::setxattr(path.c_str(), attribute, value.data(), value.size(), 0) != 0) {
            GTEST_SKIP() << "the scratch file system keeps no " << attribute;
        }
    }
    if (row.twist == Twist::RerunByAnotherUser) {
        // The source becomes the other user's, so the rerun is on a file they own.
        ASSERT_EQ(::chown(source.c_str(), kOtherUser, kOtherUser), 0);
    }
    // Taken before the rerun, to compare with the trashed file.
    const Access olderAccess = AccessOf(result);
    // Drains the log after the setup.
    NewLog();

    // In a child, so the identity change for the RerunByAnotherUser row stays there.
    const auto outcome = RunInChild(MakeJob(source, row.operation), [&row] {
        // setgid and setgroups before setuid, which gives up root; any failure exits with 2.
        if (row.twist == Twist::RerunByAnotherUser &&
            (::setgid(kOtherUser) != 0 || ::setgroups(0, nullptr) != 0 ||
             ::setuid(kOtherUser) != 0)) {
            ::_exit(2);
        }
    });

    // Every row ends in success.
    ASSERT_TRUE(outcome.ok) << outcome.summary;
    // The result's bytes are the first run's.
    EXPECT_EQ(ReadFileBytes(result), resultBytes);
    // Owner, group, mode and every attribute equal the source's.
    EXPECT_EQ(AccessOf(result), AccessOf(source)) << "the result allows more than its source";
    std::vector<std::string> expectedLog;
    if (encrypt) {
        expectedLog.push_back(kProbeMiss);
    }
    // The older result cannot take the source's access here, so it goes to the trash and a new
    // result is made.
    if (row.twist == Twist::RerunByAnotherUser || row.twist == Twist::OlderHasAnotherName) {
        // The trashed path under the trash's files folder.
        const std::string trashed = TrashFolder() + "/files/" + resultName;
        EXPECT_EQ(outcome.summary, "完成,原有的目标文件 " + result + " 已移到回收站");
        // The reason the older result was not kept: EPERM for the other user, or its 2 hard links.
        expectedLog.push_back(row.twist == Twist::RerunByAnotherUser
                                  ? result +
                                        " already holds the result but can't take its "
                                        "access: " +
                                        platform::ErrorText(EPERM)
                                  : result + " already holds the result but has 2 hard links");
        // Then the move to the trash is logged.
        expectedLog.push_back(result + " was in the way and was moved to the trash: " + trashed);
        // The trashed file keeps the bytes it held.
        EXPECT_EQ(ReadFileBytes(trashed), resultBytes);
        // Its other names keep what they had.
        EXPECT_EQ(AccessOf(trashed), olderAccess);
    } else {
        // The older result was kept.
        EXPECT_EQ(outcome.summary, "完成");
        // The keep is logged.
        expectedLog.push_back(result + " already holds the result and was kept");
        // Nothing went to the trash.
        EXPECT_EQ(TrashedNames(), std::vector<std::string>{});
    }
    // The log built above.
    EXPECT_EQ(NewLog(), expectedLog);
    // Sorted to match the listing's order.
    std::sort(names.begin(), names.end());
    // The other-user row works in `shared`, so that folder is listed instead of the top.
    EXPECT_EQ(row.twist == Twist::RerunByAnotherUser ? NamesIn(dir) : Listing(), names);
}

// Rows with names usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeptResultTest,
    ::testing::Values(
        KeptResultCase{"encrypt_result_0644", OP_ENCRYPT, 0644, nullptr, nullptr, Twist::None},
        KeptResultCase{"encrypt_result_0666_of_another_user", OP_ENCRYPT, 0666, nullptr, nullptr,
                       Twist::OlderOfAnotherUser},
        KeptResultCase{"decrypt_result_0644", OP_DECRYPT, 0644, nullptr, nullptr, Twist::None},
        KeptResultCase{"decrypt_result_0666_of_another_user", OP_DECRYPT, 0666, nullptr, nullptr,
                       Twist::OlderOfAnotherUser},
        KeptResultCase{"encrypt_source_acl", OP_ENCRYPT, 0600, kAcl, nullptr, Twist::None},
        KeptResultCase{"decrypt_result_acl", OP_DECRYPT, 0600, nullptr, kAcl, Twist::None},
        KeptResultCase{"encrypt_source_xattr", OP_ENCRYPT, 0600, kOrigin, nullptr, Twist::None},
        KeptResultCase{"decrypt_result_xattr", OP_DECRYPT, 0600, nullptr, kOrigin, Twist::None},
        KeptResultCase{"decrypt_result_root_rerun_by_another_user", OP_DECRYPT, 0644, nullptr,
                       nullptr, Twist::RerunByAnotherUser},
        KeptResultCase{"encrypt_result_0644_with_another_name", OP_ENCRYPT, 0644, nullptr, nullptr,
                       Twist::OlderHasAnotherName}),
    [](const ::testing::TestParamInfo<KeptResultCase>& row) {
        // The row's name becomes the test's name.
        return std::string(row.param.name);
    });

}  // namespace
