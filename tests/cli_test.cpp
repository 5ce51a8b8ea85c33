// End-to-end tests of quorvel-cli: the built program run in a scratch directory.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileFormat.h"
#include "platform/File.h"
#include "tests/support/CliRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ArgumentVector;
using testing_support::CliTest;
using testing_support::ExitCodeOf;
using testing_support::FileState;
using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::ReadFileBytes;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::StateOf;
using testing_support::WriteFileBytes;
namespace fs = std::filesystem;

// Standard output must be exactly this one line, with nothing on standard error.
TEST_F(CliTest, VersionIsTheFileVersion) {
    const RunResult run = Cli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "quorvel-cli 1.2.0.0\n");
    EXPECT_EQ(run.err, "");
}

// Help is asked for after a subcommand, in both spellings. The empty listing shows that help
// creates nothing, not even the trace log.
TEST_F(CliTest, HelpExplainsUsageAndStrength) {
    for (const char* option : {"--help", "-h"}) {
        const RunResult run = Cli({"encrypt", option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("quorvel-cli encrypt [options] FILE..."), std::string::npos);
        EXPECT_NE(run.out.find("--password-file -"), std::string::npos);
        EXPECT_NE(run.out.find("not strong cryptography"), std::string::npos);
        // The log's normal entry is no surprise.
        EXPECT_NE(run.out.find("one \"The file message is error!\" entry for every file encrypted"),
                  std::string::npos);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(WorkListing().empty());
    }
}

// A batch carries on past failures: every file gets a line in argument order, and any failure
// makes exit code 1. Neither standard error nor the log ever holds the password.
TEST_F(CliTest, MixedBatchReportsEveryFileInOrderAndFails) {
    const std::string secret = "s3cret-word";
    WriteFileBytes(Work("plain.txt"), PatternBytes(5000));
    WriteFileBytes(Work("locked.txt"), PatternBytes(300));
    WriteFileBytes(Work("pw"), secret + "\n");
    // Makes locked_加密.txt, protected by the password in pw, for both rows below.
    ASSERT_EQ(Cli({"encrypt", "--password-file", "pw", "locked.txt"}).exitCode, 0);

    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> lines;
    };
    // The encrypt row meets an already protected file and a missing one. The decrypt row meets a
    // wrong password, a plain file and a missing file, and reports the missing file the same way
    // as the plain one.
    const Case cases[] = {
        {{"encrypt", "-q", "plain.txt", "locked_加密.txt", "missing.txt"},
         "",
         {"plain.txt: 完成", "locked_加密.txt: 文件已经加密,不需要重新进行加密!",
          "missing.txt: 无法打开文件"}},
        {{"decrypt", "--password-file", "-", "locked_加密.txt", "plain.txt", "missing.txt"},
         "not-the-secret\n",
         {"locked_加密.txt: 密码不正确,无法解密文件",
          "plain.txt: 文件不是加密文件,无法进行解密操作!",
          "missing.txt: 文件不是加密文件,无法进行解密操作!"}},
    };
    for (const auto& c : cases) {
        const RunResult run = Cli(c.args, c.input);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(ResultLines(run.out), c.lines);
        EXPECT_EQ(run.err.find(secret), std::string::npos);
    }
    // A result is its source plus a header: 5000 + HEAD_SIZE bytes.
    EXPECT_EQ(ReadFileBytes(Work("plain_加密.txt")).size(), 5000 + HEAD_SIZE);
    // Sorted names: no result came from a refusal or a failure, and the only log is trace.log.
    EXPECT_EQ(WorkListing(), (std::vector<std::string>{"locked.txt", "locked_加密.txt", "plain.txt",
                                                       "plain_加密.txt", "pw", "trace.log"}));
    // The default log, in the current directory; it never holds the password.
    const std::string log = ReadFileBytes(Work("trace.log"));
    EXPECT_NE(log.find("文件已经加密!"), std::string::npos);
    // The reason text comes from platform::ErrorText, so the expectation holds in whatever wording
    // it gives for ENOENT.
    EXPECT_NE(log.find("missing.txt can't be opened: " + platform::ErrorText(ENOENT)),
              std::string::npos);
    EXPECT_NE(log.find("locked_加密.txt 密码不正确,无法解密文件!"), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
}

struct RoundTripCase {
    const char* name;
    std::vector<std::string> encryptArgs;
    std::string encryptInput;
    std::vector<std::string> decryptArgs;
    std::string decryptInput;
};

// Exactly at the 20-byte limit, so a password this long is still accepted.
const std::string kTwentyBytes = "abcdefghijklmnopqrst";

class RoundTripTest : public CliTest, public testing::WithParamInterface<RoundTripCase> {};

// The CRLF row encrypts with the first stdin line minus its CR and decrypts with pw's "open
// sesame\n", so the CR and the lines after it are ignored. The last two rows show a missing or
// present final line end makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Passwords, RoundTripTest,
    testing::Values(RoundTripCase{"no password", {}, "", {}, ""},
                    RoundTripCase{
                        "file, LF", {"--password-file", "pw"}, "", {"--password-file", "pw"}, ""},
                    RoundTripCase{"stdin CRLF against file",
                                  {"--password-file", "-"},
                                  "open sesame\r\nnext line\n",
                                  {"--password-file=pw"},
                                  ""},
                    RoundTripCase{"ten Chinese characters",
                                  {"--password-file", "-"},
                                  "一二三四五六七八九十\n",
                                  {"--password-file", "-"},
                                  "一二三四五六七八九十"},
                    RoundTripCase{"twenty ASCII bytes",
                                  {"--password-file", "-"},
                                  kTwentyBytes,
                                  {"--password-file", "-"},
                                  kTwentyBytes + "\n"}),
    testing_support::NamedRow());

// Encrypts at grade 17 with the row's password, then decrypts with the row's other source of the
// same password, and demands byte-for-byte equality.
TEST_P(RoundTripTest, RestoresTheOriginalBytes) {
    const RoundTripCase& c = GetParam();
    // Three full blocks and a 77-byte partial one, so the last short block is covered.
    const std::string original = PatternBytes(3 * BLOCK_SIZE + 77);
    WriteFileBytes(Work("data.bin"), original);
    // Always written, so rows that name pw can find it.
    WriteFileBytes(Work("pw"), "open sesame\n");

    auto encrypt = c.encryptArgs;
    // Prepended, so the command reads: encrypt --grade 17 [password options] data.bin.
    encrypt.insert(encrypt.begin(), {"encrypt", "--grade", "17"});
    encrypt.push_back("data.bin");
    RunResult run = Cli(encrypt, c.encryptInput);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"data.bin: 完成"});
    const std::string protectedBytes = ReadFileBytes(Work("data_加密.bin"));
    EXPECT_EQ(protectedBytes.size(), original.size() + HEAD_SIZE);
    // The first 1000 source bytes must not appear anywhere in the result.
    EXPECT_EQ(protectedBytes.find(original.substr(0, 1000)), std::string::npos);

    auto decrypt = c.decryptArgs;
    decrypt.insert(decrypt.begin(), "decrypt");
    decrypt.push_back("data_加密.bin");
    run = Cli(decrypt, c.decryptInput);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"data_加密.bin: 完成"});
    // The decrypted copy's name adds _解密 to the protected file's stem.
    EXPECT_TRUE(ReadFileBytes(Work("data_加密_解密.bin")) == original);
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ReplacePutsTheResultInPlaceOfTheSource) {
    const std::string original = PatternBytes(BLOCK_SIZE + 5);
    WriteFileBytes(Work("doc.bin"), original);
    const std::vector<std::string> onlyTheSource = {"doc.bin", "trace.log"};

    // -rg3 groups -r with -g 3. Afterwards the listing holds no _加密 file: the result took the
    // source's place.
    RunResult run = Cli({"encrypt", "-rg3", "doc.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"doc.bin: 完成"});
    EXPECT_EQ(WorkListing(), onlyTheSource);
    const std::string protectedBytes = ReadFileBytes(Work("doc.bin"));
    EXPECT_EQ(protectedBytes.size(), original.size() + HEAD_SIZE);
    // The body after the header must differ from the source.
    EXPECT_NE(protectedBytes.substr(HEAD_SIZE), original);

    // "--" ends the options, so doc.bin is read as a name.
    run = Cli({"decrypt", "--replace", "--", "doc.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WorkListing(), onlyTheSource);
    EXPECT_TRUE(ReadFileBytes(Work("doc.bin")) == original);
}

// suggestsHelp means standard error ends with the "Try" line, two lines in all; without it the
// message is a single line.
struct UsageCase {
    std::vector<std::string> args;
    std::string input;
    bool suggestsHelp;
};

std::vector<UsageCase> UsageCases() {
    // A bad option, an out-of-range or malformed grade, a missing subcommand or file, and options
    // check cannot use all suggest help. Problems with the password or log source do not. The 8
    // MiB row must be refused early.
    return {
        {{"encrypt", "--bogus", "plain.txt"}, "", true},
        {{"encrypt", "-x", "plain.txt"}, "", true},
        {{"encrypt", "--replace=yes", "plain.txt"}, "", true},
        {{"encrypt", "-g", "0", "plain.txt"}, "", true},
        {{"encrypt", "-g21", "plain.txt"}, "", true},
        {{"encrypt", "--grade", "abc", "plain.txt"}, "", true},
        {{"encrypt", "--grade=", "plain.txt"}, "", true},
        {{"encrypt", "--grade=9x", "plain.txt"}, "", true},
        {{"encrypt", "plain.txt", "-g"}, "", true},
        {{"encrypt"}, "", true},
        {{"encrypt", "-q", "--"}, "", true},
        {{}, "", true},
        {{"-r", "-g", "5"}, "", true},
        {{"shred", "plain.txt"}, "", true},
        // Check writes nothing: what only a written result uses is a mistake.
        {{"check", "-g", "5", "plain.txt"}, "", true},
        {{"check", "--replace", "plain.txt"}, "", true},
        {{"check", "--log", "check.log", "plain.txt"}, "", true},
        {{"check", "--json"}, "", true},
        // Control characters of the command line are shown as escapes, on one line.
        {{"en\ncrypt", "plain.txt"}, "", true},
        {{"encrypt", "--bo\r\ngus", "plain.txt"}, "", true},
        {{"encrypt", "-\n", "plain.txt"}, "", true},
        {{"encrypt", "-g", "1\n", "plain.txt"}, "", true},
        {{"encrypt", "-p", "--password-file", "pw", "plain.txt"}, "", true},
        {{"encrypt", "--password-file", "no-such-file", "plain.txt"}, "", false},
        {{"encrypt", "--password-file", "no\nsuch\x1b[2Jfile", "plain.txt"}, "", false},
        {{"encrypt", "--password-file", ".", "plain.txt"}, "", false},
        {{"encrypt", "--password-file", "-", "plain.txt"}, "", false},
        {{"encrypt", "--password-file", "-", "plain.txt"}, "abcdefghijklmnopqrstu\n", false},
        {{"decrypt", "--password-file", "-", "plain.txt"}, "一二三四五六七八九十一\n", false},
        {{"encrypt", "--password-file", "-", "plain.txt"}, "smile😀\n", false},
        // Started in a session of its own, the program has no terminal to ask on.
        {{"encrypt", "-p", "plain.txt"}, "typed\ntyped\n", false},
        // An empty password would mark a file as protected that opens without one.
        {{"encrypt", "--password-file", "-", "plain.txt"}, "\n", false},
        {{"encrypt", "--password-file", "-", "plain.txt"}, " \t \r\n", false},
        {{"decrypt", "--password-file", "-", "plain.txt"}, "\n", false},
        // Cut at its NUL, the password would be only "pw".
        {{"encrypt", "--password-file", "-", "plain.txt"},
         std::string("pw\0rest-of-secret\n", 18),
         false},
        // Far longer than any password: refused without reading it all.
        {{"encrypt", "--password-file", "-", "plain.txt"}, std::string(8 << 20, 'a'), false},
        // The chosen log is one of the files, whatever the path says.
        {{"encrypt", "--log", "plain.txt", "plain.txt"}, "", false},
        {{"encrypt", "--log=../work/plain.txt", "pw", "./plain.txt"}, "", false},
        {{"encrypt", "--log", "link.txt", "plain.txt"}, "", false},
    };
}

class UsageErrorTest : public CliTest, public testing::WithParamInterface<UsageCase> {};

// Numbered, as several rows differ only in what standard input holds, then named
// after their arguments.
INSTANTIATE_TEST_SUITE_P(Rows, UsageErrorTest, testing::ValuesIn(UsageCases()),
                         [](const testing::TestParamInfo<UsageCase>& row) {
                             // Rows can differ only in their input, so each name starts with the
                             // row's index, followed by the arguments joined with spaces.
                             std::string words;
                             for (const auto& arg : row.param.args) {
                                 words += " " + arg;
                             }
                             return std::to_string(row.index) + testing_support::RowName(words);
                         });

// Every row must end with exit 2, empty standard output, a message starting "quorvel-cli: ", and
// the scratch directory exactly as before.
TEST_P(UsageErrorTest, TouchesNoFile) {
    const UsageCase& c = GetParam();
    WriteFileBytes(Work("plain.txt"), "plain text\n");
    WriteFileBytes(Work("pw"), "pw\n");
    // link.txt is a second name for plain.txt, so choosing it as the log must be caught even
    // though its path differs.
    fs::create_hard_link(Work("plain.txt"), Work("link.txt"));
    const std::vector<std::string> before = WorkListing();
    const RunResult run = Cli(c.args, c.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("quorvel-cli: ")) << run.err;
    const std::string tryHelp = "\nTry 'quorvel-cli --help'.\n";
    EXPECT_EQ(run.err.ends_with(tryHelp), c.suggestsHelp) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.suggestsHelp ? 2 : 1) << run.err;
    // No escape byte may get through, although one row's file name holds "\x1b[2J".
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(WorkListing(), before);
    EXPECT_EQ(ReadFileBytes(Work("plain.txt")), "plain text\n");
}

enum class UnopenableLog { MissingFolder, LinkToAFileOfTheUser, Fifo };

struct UnopenableLogCase {
    const char* name;
    UnopenableLog log;
};

class UnopenableLogTest : public CliTest, public testing::WithParamInterface<UnopenableLogCase> {};

INSTANTIATE_TEST_SUITE_P(
    Logs, UnopenableLogTest,
    testing::Values(
        UnopenableLogCase{"in a folder that does not exist", UnopenableLog::MissingFolder},
        // In a folder others may write, the log must not append to the victim's file.
        UnopenableLogCase{"a link to a file of the user", UnopenableLog::LinkToAFileOfTheUser},
        // Opening a FIFO for writing would wait for a reader for ever.
        UnopenableLogCase{"a FIFO", UnopenableLog::Fifo}),
    testing_support::NamedRow());

// A log that can't be opened brings a warning, and the batch still runs and exits 0.
TEST_P(UnopenableLogTest, WarnsAndGoesOn) {
    const UnopenableLogCase& c = GetParam();
    WriteFileBytes(Work("plain.txt"), "plain text\n");
    std::vector<std::string> listing = {"plain.txt", "plain_加密.txt"};
    std::string logPath = "trace.log";
    switch (c.log) {
        case UnopenableLog::MissingFolder:
            logPath = "no-dir/trace.log";
            break;
        case UnopenableLog::LinkToAFileOfTheUser:
            // Written through Path rather than Work, so bashrc never shows in WorkListing, and the
            // link points outside the scratch directory.
            WriteFileBytes(Path("bashrc"), "alias ls='ls -F'\n");
            fs::create_symlink(Path("bashrc"), Work("trace.log"));
            listing.push_back("trace.log");
            break;
        case UnopenableLog::Fifo:
            // A FIFO with no reader at trace.log.
            ASSERT_EQ(::mkfifo(Work("trace.log").c_str(), 0600), 0);
            listing.push_back("trace.log");
            break;
    }
    const RunResult run = Cli({"encrypt", "--log", logPath, "plain.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"plain.txt: 完成"});
    EXPECT_TRUE(run.err.starts_with("quorvel-cli: warning: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("; refusals will not be logged\n")) << run.err;
    // Sorted so the comparison does not depend on which case pushed trace.log.
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(WorkListing(), listing);
    if (c.log == UnopenableLog::LinkToAFileOfTheUser) {
        // The target behind the link must keep its bytes.
        EXPECT_EQ(ReadFileBytes(Path("bashrc")), "alias ls='ls -F'\n");
    }
}

// Standard output is redirected to report.txt, which -R . would otherwise pick up. It is refused
// with its own line and a log entry while notes.txt is done, so the exit code is 1.
TEST_F(CliTest, StandardOutputIsNeverAnItem) {
    WriteFileBytes(Work("notes.txt"), "notes\n");
    WriteFileBytes(Work("report.txt"), "");
    outPath_ = Work("report.txt");
    const RunResult run = Cli({"encrypt", "-q", "-r", "-R", "."});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(ReadFileBytes(Work("report.txt"))),
              (std::vector<std::string>{"./notes.txt: 完成",
                                        "./report.txt: 这是正在写入结果的文件,不能处理"}));
    EXPECT_NE(
        ReadFileBytes(Work("trace.log")).find("./report.txt is where the results are written!"),
        std::string::npos);
}

// The names of --password-file and --files-from may be pipes and FIFOs, as a shell's
// <(command) gives them.
TEST_F(CliTest, PipesAndFifosAreInputs) {
    WriteFileBytes(Work("a.txt"), "a\n");
    WriteFileBytes(Work("b.txt"), "b\n");
    ASSERT_EQ(::mkfifo(Work("pw").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Work("list").c_str(), 0600), 0);
    // Each thread opens its FIFO for writing, which waits until the program opens it for reading,
    // writes all the bytes and closes it, so the program reads to the end.
    const auto feed = [this](const std::string& name, const std::string& bytes) {
        return std::thread([path = Work(name), bytes] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ::close(fd);
        });
    };
    std::thread password = feed("pw", "secret\n");
    std::thread list = feed("list", "a.txt\nb.txt\n");
    // Runs while both writer threads are waiting on their FIFOs.
    const RunResult run = Cli({"encrypt", "-q", "--password-file", "pw", "--files-from", "list"});
    // Joined after the run, since each write completes only once the program has read.
    password.join();
    list.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), (std::vector<std::string>{"a.txt: 完成", "b.txt: 完成"}));
}

TEST_F(CliTest, LogOptionChoosesTheLogFile) {
    const RunResult run = Cli({"encrypt", "--log=chosen.log", "missing.txt"});
    EXPECT_EQ(run.exitCode, 1);
    // Only chosen.log exists: no default trace.log and no result for the missing file.
    EXPECT_EQ(WorkListing(), std::vector<std::string>{"chosen.log"});
    EXPECT_NE(ReadFileBytes(Work("chosen.log"))
                  .find("missing.txt can't be opened: " + platform::ErrorText(ENOENT)),
              std::string::npos);
}

struct TraceLogCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

class TraceLogTest : public CliTest, public testing::WithParamInterface<TraceLogCase> {};

// The first row names the default log as an item. The second row chooses a log whose name is the
// decrypt's result name, so the decrypt is refused with nothing changed.
INSTANTIATE_TEST_SUITE_P(
    Logs, TraceLogTest,
    testing::Values(
        TraceLogCase{"the default log among the files",
                     {"encrypt", "trace.log", "plain.txt"},
                     {"trace.log: 这是正在写入的日志文件,不能处理", "plain.txt: 完成"}},
        TraceLogCase{"the chosen log under a result's name",
                     {"decrypt", "--log", "locked_解密.txt", "locked.txt"},
                     {"locked.txt: 目标文件 locked_解密.txt 是正在写入的日志文件,未做任何改动"}}),
    testing_support::NamedRow());

TEST_P(TraceLogTest, IsNeverAFileOfTheBatch) {
    const TraceLogCase& c = GetParam();
    WriteFileBytes(Work("trace.log"), "");
    WriteFileBytes(Work("plain.txt"), "plain text\n");
    // Protects plain.txt in place, logging elsewhere. The rename makes it locked.txt, a fresh
    // plain.txt replaces it, and an empty locked_解密.txt stands ready as the chosen log.
    ASSERT_EQ(Cli({"encrypt", "-q", "-r", "--log", "other.log", "plain.txt"}).exitCode, 0);
    fs::rename(Work("plain.txt"), Work("locked.txt"));
    WriteFileBytes(Work("plain.txt"), "plain text\n");
    WriteFileBytes(Work("locked_解密.txt"), "");

    const RunResult run = Cli(c.args);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out), c.lines);
    // Reads whichever log the row used: the --log value when given, otherwise trace.log.
    const std::string log = ReadFileBytes(Work(c.args[1] == "--log" ? c.args[2] : "trace.log"));
    EXPECT_NE(log.find("is the trace log!"), std::string::npos) << log;
}

// Running a batch again refreshes its results and destroys nothing: an edited
// decrypted copy and a colleague's protected file of the result's name go to the
// trash, and the line says so; an unchanged result stays where it is.
TEST_F(CliTest, OlderFilesInTheWayGoToTheTrash) {
    WriteFileBytes(Work("r.txt"), "version 1\n");
    WriteFileBytes(Work("c.txt"), "my notes\n");
    ASSERT_EQ(Cli({"encrypt", "-q", "r.txt"}).exitCode, 0);
    ASSERT_EQ(Cli({"decrypt", "-q", "r_加密.txt"}).exitCode, 0);
    // The decrypted copy is edited, so the next decrypt would lose work if it simply overwrote it.
    WriteFileBytes(Work("r_加密_解密.txt"), "an hour of edits\n");
    // A protected file under c.txt's result name that did not come from c.txt.
    WriteFileBytes(Work("c_加密.txt"), ReadFileBytes(Work("r_加密.txt")));
    struct Step {
        std::vector<std::string> args;
        std::vector<std::string> lines;
        std::vector<std::string> trashed;
    };
    // trashed lists every name in the trash so far, so it accumulates step by step. The third step
    // trashes nothing, as r_加密_解密.txt already holds what the decrypt would give.
    const Step steps[] = {
        {{"decrypt", "r_加密.txt"},
         {"r_加密.txt: 完成,原有的目标文件 r_加密_解密.txt 已移到回收站"},
         {"r_加密_解密.txt"}},
        // The colleague's file and an unchanged result, committed in one group.
        {{"encrypt", "c.txt", "r.txt"},
         {"c.txt: 完成,原有的目标文件 c_加密.txt 已移到回收站", "r.txt: 完成"},
         {"c_加密.txt", "r_加密_解密.txt"}},
        {{"decrypt", "r_加密.txt"}, {"r_加密.txt: 完成"}, {"c_加密.txt", "r_加密_解密.txt"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lines.front());
        auto args = step.args;
        // -q goes right after the subcommand.
        args.insert(args.begin() + 1, "-q");
        const RunResult run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ResultLines(run.out), step.lines);
        EXPECT_EQ(TrashedNames(), step.trashed);
    }
    // The edited copy survives in the trash, while the refreshed result holds the source's
    // "version 1" again.
    EXPECT_EQ(ReadFileBytes(TrashFolder() + "/files/r_加密_解密.txt"), "an hour of edits\n");
    EXPECT_EQ(ReadFileBytes(Work("r_加密_解密.txt")), "version 1\n");
    const std::string log = ReadFileBytes(Work("trace.log"));
    for (const char* name : {"r_加密_解密.txt", "c_加密.txt"}) {
        EXPECT_NE(log.find(std::string(name) + " was in the way and was moved to the trash: " +
                           TrashFolder() + "/files/" + name),
                  std::string::npos)
            << log;
    }
}

// The line for x.txt when a plain x_加密.txt already sits at its result name.
const std::string kPlainInTheWay = "目标文件 x_加密.txt 已存在且不是加密文件,未做任何改动";

struct FileOfTheUserCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    std::vector<std::string> listing;
};

class FileOfTheUserTest : public CliTest, public testing::WithParamInterface<FileOfTheUserCase> {};

// In the second row, x_加密.txt is both in the way and the next item, so it is encrypted itself. In
// the third row, the result name of mine.bin is the next item, which is then refused as not
// protected.
INSTANTIATE_TEST_SUITE_P(
    Files, FileOfTheUserTest,
    testing::Values(FileOfTheUserCase{"the user's file under the result's name",
                                      {"encrypt", "x.txt"},
                                      {"x.txt: " + kPlainInTheWay},
                                      {"mine.bin", "x.txt", "x_加密.txt"}},
                    FileOfTheUserCase{"the user's file is the next item",
                                      {"encrypt", "x.txt", "x_加密.txt"},
                                      {"x.txt: " + kPlainInTheWay, "x_加密.txt: 完成"},
                                      {"mine.bin", "x.txt", "x_加密.txt", "x_加密_加密.txt"}},
                    FileOfTheUserCase{
                        "decrypting onto the next item",
                        {"decrypt", "mine.bin", "mine_解密.bin"},
                        {"mine.bin: 目标文件 mine_解密.bin 是本批要处理的文件,未做任何改动",
                         "mine_解密.bin: 文件不是加密文件,无法进行解密操作!"},
                        {"mine.bin", "mine_解密.bin", "x.txt", "x_加密.txt"}}),
    testing_support::NamedRow());

TEST_P(FileOfTheUserTest, IsNeverReplacedByAResult) {
    const FileOfTheUserCase& c = GetParam();
    WriteFileBytes(Work("x.txt"), "secret\n");
    WriteFileBytes(Work("x_加密.txt"), "mine\n");
    WriteFileBytes(Work("mine.bin"), "mine\n");
    // mine.bin is protected in place, logging to /dev/null, so no trace.log joins the listings.
    ASSERT_EQ(Cli({"encrypt", "-q", "-r", "--log", "/dev/null", "mine.bin"}).exitCode, 0);
    const std::string protectedMine = ReadFileBytes(Work("mine.bin"));
    // Only the decrypt row needs a file at mine.bin's result name.
    if (c.args[0] == "decrypt") {
        WriteFileBytes(Work("mine_解密.bin"), "mine too\n");
    }

    auto args = c.args;
    // Inserted after the subcommand, so every row logs to /dev/null.
    args.insert(args.begin() + 1, {"-q", "--log", "/dev/null"});
    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ResultLines(run.out), c.lines);
    EXPECT_EQ(WorkListing(), c.listing);
    EXPECT_EQ(ReadFileBytes(Work("x_加密.txt")), "mine\n");
    EXPECT_EQ(ReadFileBytes(Work("mine.bin")), protectedMine);
    if (c.args[0] == "decrypt") {
        EXPECT_EQ(ReadFileBytes(Work("mine_解密.bin")), "mine too\n");
    }
}

// The hint appears only when no password was given at all; a wrong password gets the same result
// line and no hint.
TEST_F(CliTest, MissingPasswordGetsAHint) {
    WriteFileBytes(Work("pw"), "right\n");
    WriteFileBytes(Work("wrong"), "wrong\n");
    WriteFileBytes(Work("a.txt"), "secret\n");
    ASSERT_EQ(Cli({"encrypt", "-q", "-r", "--password-file", "pw", "a.txt"}).exitCode, 0);
    const std::string hint =
        "quorvel-cli: 'a.txt' is protected by a password; give it with -p (--ask-password) or "
        "--password-file\n";
    struct Case {
        std::vector<std::string> args;
        bool hinted;
    };
    const Case cases[] = {
        {{"decrypt", "-q", "a.txt"}, true},
        {{"decrypt", "-q", "--password-file", "wrong", "a.txt"}, false},
    };
    for (const auto& c : cases) {
        const RunResult run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"a.txt: 密码不正确,无法解密文件"});
        EXPECT_EQ(run.err.starts_with(hint), c.hinted) << run.err;
    }
}

TEST_F(CliTest, UnwritableStandardOutputIsAFailure) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Standard output closed (">&-") rather than a full disk.
        bool closed;
    };
    const Case cases[] = {
        {{"encrypt", "one.txt"}, 1, false},
        {{"encrypt", "missing.txt"}, 1, false},
        {{"--help"}, 1, false},
        {{"--version"}, 1, false},
        // The trace log must not take descriptor 1 and swallow the results.
        {{"encrypt", "two.txt"}, 1, true},
        {{"decrypt", "missing.txt"}, 1, true},
    };
    WriteFileBytes(Work("one.txt"), "one\n");
    WriteFileBytes(Work("two.txt"), "two\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back() + (c.closed ? ", closed" : ""));
        // Writing to /dev/full fails with ENOSPC. The closed rows start the program with
        // descriptor 1 closed, so a write fails with EBADF.
        outPath_ = c.closed ? "" : "/dev/full";
        closedOutput_ = c.closed;
        const RunResult run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Each run must end by naming the write failure with the reason that matches how standard
        // output was broken.
        const int reason = c.closed ? EBADF : ENOSPC;
        EXPECT_TRUE(run.err.ends_with(
            "quorvel-cli: can't write to standard output: " + platform::ErrorText(reason) + "\n"))
            << run.err;
        // "---耗时" marks a result line; finding it in trace.log would mean the log had taken
        // descriptor 1.
        EXPECT_EQ(ReadFileBytes(Work("trace.log")).find("---耗时"), std::string::npos)
            << "a result line went into the log";
    }
    // The files themselves were done; only their result lines were lost.
    EXPECT_TRUE(PathExists(Work("one_加密.txt")));
    EXPECT_TRUE(PathExists(Work("two_加密.txt")));
}

struct StopSignalCase {
    int signal;
    int exitCode;
    std::vector<std::string> extraArgs;
};

class StopSignalTest : public CliTest, public testing::WithParamInterface<StopSignalCase> {};

// Every signal that ends a program by default ends this one as Ctrl-C does.
INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalTest,
    testing::Values(StopSignalCase{SIGINT, 130, {}}, StopSignalCase{SIGTERM, 143, {"--replace"}},
                    StopSignalCase{SIGQUIT, 131, {}}, StopSignalCase{SIGHUP, 129, {"--replace"}},
                    StopSignalCase{SIGPIPE, 141, {}}, StopSignalCase{SIGUSR1, 138, {}},
                    StopSignalCase{SIGXCPU, 152, {"--replace"}}),
    [](const testing::TestParamInfo<StopSignalCase>& row) {
        // sigabbrev_np gives the name without its SIG prefix, e.g. "INT". The exit codes are 128
        // plus the signal number, e.g. SIGINT 2 gives 130.
        return testing_support::RowName(sigabbrev_np(row.param.signal));
    });

TEST_P(StopSignalTest, LeavesTheSourceAsItWas) {
    const StopSignalCase& c = GetParam();
    // Sparse, so it costs no disk, yet takes seconds to encrypt: the signal always
    // lands in the middle.
    constexpr off_t kBigSize = off_t{4} << 30;
    // 4 GiB of holes, written as a sparse file.
    testing_support::WriteSparseFile(Work("big.bin"), kBigSize);
    WriteFileBytes(Work("after.txt"), "not started\n");
    const FileState before = StateOf(Work("big.bin"));

    auto args = c.extraArgs;
    args.insert(args.begin(), "encrypt");
    args.insert(args.end(), {"big.bin", "after.txt"});
    // Start runs the program without waiting; the signal is sent only once big.bin.tmp shows the
    // encryption under way.
    const pid_t pid = Start(args);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return PathExists(Work("big.bin.tmp")); }));
    ASSERT_EQ(::kill(pid, c.signal), 0);
    const RunResult run = Finish(pid);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(ResultLines(run.out), std::vector<std::string>{"big.bin: 已中断,原文件未改变"});
    // The temporary file is gone, no result exists, and after.txt was never started.
    EXPECT_EQ(WorkListing(), (std::vector<std::string>{"after.txt", "big.bin", "trace.log"}));
    // FileState compares the source before and after, with and without --replace.
    EXPECT_TRUE(StateOf(Work("big.bin")) == before) << "the source was changed";
    EXPECT_EQ(ReadFileBytes(Work("after.txt")), "not started\n");
}

// Runs the program on a terminal of its own: standard output goes to a file, the
// terminal gets the prompts and the progress bars. Each entry is typed after its
// prompt appears; returns everything the terminal showed.
struct TerminalRun {
    int exitCode = -1;
    std::string screen;
};

class CliTerminalTest : public CliTest {
  protected:
    // Returns the exit code and all terminal output. Each reply is written once the screen so far
    // ends with its prompt, and the run ends at EOF or error on the master, or after 30 seconds
    // without output.
    TerminalRun RunOnTerminal(std::vector<std::string> args,
                              const std::vector<std::pair<std::string, std::string>>& dialogue) {
        args.insert(args.begin(), QUORVEL_CLI);
        const auto argv = ArgumentVector(args);
        // Opened with O_CLOEXEC, so only the dup2 copy on descriptor 1 survives into the executed
        // program.
        const int out =
            ::open(Path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 100;
        int master = -1;
        // The child gets the new terminal, 24 rows by 100 columns, as its standard streams and
        // controlling terminal.
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            // The child works in the scratch directory with standard output going to the file; 127
            // marks a failed setup or exec.
            if (::chdir(work_.c_str()) != 0 || ::dup2(out, 1) < 0) {
                ::_exit(127);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out);
        TerminalRun run;
        EXPECT_GT(pid, 0);
        std::size_t next = 0;
        for (;;) {
            pollfd ready{master, POLLIN, 0};
            if (::poll(&ready, 1, 30000) <= 0) {
                ADD_FAILURE() << "no output from the terminal; seen: " << run.screen;
                ::kill(pid, SIGKILL);
                break;
            }
            char buffer[4096];
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;  // EIO once the program has gone
            }
            run.screen.append(buffer, static_cast<std::size_t>(count));
            // Replies are sent one at a time, in order; each prompt is matched only at the very
            // end of the screen.
            if (next < dialogue.size() && run.screen.ends_with(dialogue[next].first)) {
                const std::string& typed = dialogue[next++].second;
                EXPECT_EQ(::write(master, typed.data(), typed.size()),
                          static_cast<ssize_t>(typed.size()));
            }
        }
        ::close(master);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        run.exitCode = ExitCodeOf(status);
        return run;
    }
};

TEST_F(CliTerminalTest, AskPasswordPromptsWithoutEcho) {
    const std::string original = PatternBytes(2 * BLOCK_SIZE);
    WriteFileBytes(Work("data.bin"), original);

    TerminalRun run = RunOnTerminal({"encrypt", "-p", "data.bin"},
                                    {{"Password: ", "first\n"}, {"Repeat password: ", "other\n"}});
    // Differing passwords exit 2 and produce no result.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.screen.find("quorvel-cli: the two passwords differ"), std::string::npos);
    EXPECT_FALSE(PathExists(Work("data_加密.bin")));

    run = RunOnTerminal({"encrypt", "-p", "data.bin"},
                        {{"Password: ", "hidden word\n"}, {"Repeat password: ", "hidden word\n"}});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    // The typed password was never echoed.
    EXPECT_EQ(run.screen.find("hidden"), std::string::npos) << run.screen;
    // The progress bars were drawn on the terminal and erased at the end.
    EXPECT_NE(run.screen.find("all 1/1"), std::string::npos) << run.screen;
    // Erases both bar lines: the current one, then the one above.
    EXPECT_TRUE(run.screen.ends_with("\r\033[K\033[1A\r\033[K")) << run.screen;
    EXPECT_EQ(ResultLines(ReadFileBytes(Path("stdout"))),
              std::vector<std::string>{"data.bin: 完成"});

    run = RunOnTerminal({"decrypt", "-q", "--ask-password", "data_加密.bin"},
                        {{"Password: ", "hidden word\n"}});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(run.screen.find("Repeat"), std::string::npos);
    // With --quiet no escape sequence appears at all.
    EXPECT_EQ(run.screen.find("\033["), std::string::npos) << "no bars with --quiet";
    EXPECT_TRUE(ReadFileBytes(Work("data_加密_解密.bin")) == original);
}

}  // namespace
