/*
 * Tests KALD_LOG. Each entry is three lines: a bracketed head with a timestamp and label, the
 * message, and a rule of 72 dashes. The tests cover escaping of control and non-UTF-8 bytes in
 * messages, how the level and type decide what is written and with which label, appending across
 * runs, whole entries under concurrent writers, and failed opens. The last two tests cover the
 * deferred mode set by OpenOnFirstEntry: the file is created only by the first entry that passes
 * the level, at a primary path or else a fallback. Most tests let the log go out of scope before
 * reading the file back.
 */
#include "log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Splits on '\n' and drops it. A missing file gives an empty vector, which the level test uses to
// mean "nothing written".
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogTest : public testing_support::ScratchDirTest {};

TEST_F(LogTest, EntryIsHeadLineMessageAndRule) {
    {
        KALD_LOG log(1, Path("a.log"));
        log.WriteLog(0, "/d/report.doc can't be opened!");
    }
    const auto lines = Lines(Path("a.log"));
    ASSERT_EQ(lines.size(), 3u);
    // The head is "[ ", a timestamp that starts and ends with a non-space, two spaces, the label,
    // two spaces, and "Message ] " with a trailing space.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[ \S.*\S  ERROR  Message \] )")))
        << lines[0];
    EXPECT_EQ(lines[1], "/d/report.doc can't be opened!");
    EXPECT_EQ(lines[2], std::string(72, '-'));
    // The file ends with a newline after the rule.
    EXPECT_EQ(ReadFileBytes(Path("a.log")).back(), '\n');
}

// A name is written as standard output shows it: one line, whatever bytes it holds,
// so no name can start a line of its own in the log.
TEST_F(LogTest, NamesAreEscapedAsOnStandardOutput) {
    struct Case {
        std::string message;
        std::string line;
    };
    // An embedded newline must come out as the two characters backslash and n, keeping the rest on
    // the message line. The bytes \xc2\x9b and \xff come out as \xNN escapes. Valid UTF-8 Chinese
    // text passes through unchanged.
    const Case cases[] = {
        {"/d/x\ncd;touch PWNED;# can't be opened!", "/d/x\\ncd;touch PWNED;# can't be opened!"},
        {"/d/a\xc2\x9b"
         "2J\xff can't be opened!",
         "/d/a\\xc2\\x9b2J\\xff can't be opened!"},
        {"/d/报告.doc 密码不正确,无法解密文件!", "/d/报告.doc 密码不正确,无法解密文件!"},
    };
    {
        KALD_LOG log(1, Path("a.log"));
        for (const auto& c : cases) {
            log.WriteLog(0, c.message);
        }
    }
    const auto lines = Lines(Path("a.log"));
    // Exactly three lines per entry proves no message was split onto extra lines.
    ASSERT_EQ(lines.size(), 3 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[3 * i + 1], cases[i].line);
    }
}

TEST_F(LogTest, LevelDecidesWhatIsWrittenAndTypeGivesTheLabel) {
    struct Case {
        int level;
        int type;
        const char* message;
        const char* label;  // nullptr: nothing written
    };
    // At level 1, types 0 and 1 get ERROR and INFO and type 2 is dropped. Level 3 writes type 2 as
    // DEBUG. Types 3 and -1 get an empty label. An empty message writes nothing at any level.
    const Case cases[] = {
        {1, 0, "m", "ERROR"}, {1, 1, "m", "INFO"}, {1, 2, "m", nullptr}, {3, 2, "m", "DEBUG"},
        {3, 3, "m", ""},      {1, -1, "m", ""},    {1, 0, "", nullptr},  {3, 3, "", nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = Path("level.log");
        // Removes the previous case's file so each case reads only its own entry; for the first
        // case the file does not exist yet.
        std::remove(path.c_str());
        {
            KALD_LOG log(c.level, path);
            log.WriteLog(c.type, c.message);
        }
        const auto lines = Lines(path);
        const std::string context = "level " + std::to_string(c.level) + " type " +
                                    std::to_string(c.type) + " message '" + c.message + "'";
        if (c.label == nullptr) {
            EXPECT_TRUE(lines.empty()) << context;
            continue;
        }
        ASSERT_EQ(lines.size(), 3u) << context;
        // Two spaces on each side of the label, so an empty label leaves four.
        const std::string middle = std::string("  ") + c.label + "  Message ] ";
        // Only the end of the head is compared, so the timestamp need not be matched.
        EXPECT_EQ(lines[0].substr(lines[0].size() - middle.size()), middle) << context;
    }
}

TEST_F(LogTest, AppendsToWhatEarlierRunsWrote) {
    // Each iteration builds and destroys a separate log on the same path, standing in for a
    // separate run.
    for (const char* message : {"first run", "second run"}) {
        KALD_LOG log(1, Path("runs.log"));
        log.WriteLog(1, message);
    }
    EXPECT_EQ(testing_support::LogMessages(Path("runs.log")),
              (std::vector<std::string>{"first run", "second run"}));
}

TEST_F(LogTest, EntriesFromTwoThreadsNeverInterleave) {
    constexpr int kPerThread = 2000;
    {
        KALD_LOG log(1, Path("threads.log"));
        auto writer = [&log](const std::string& text) {
            for (int i = 0; i < kPerThread; ++i) {
                log.WriteLog(0, text);
            }
        };
        // Two threads each write 2000 entries of 300 identical letters. Any interleaving would mix
        // letters within a line or shift the three-line grouping.
        std::thread first(writer, std::string(300, 'a'));
        std::thread second(writer, std::string(300, 'b'));
        first.join();
        second.join();
    }
    const auto lines = Lines(Path("threads.log"));
    ASSERT_EQ(lines.size(), 3u * 2 * kPerThread);
    // Steps by three: each group must be a head, a line of only 'a' or only 'b', and a rule.
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        ASSERT_EQ(lines[i].rfind("[ ", 0), 0u) << "line " << i;
        ASSERT_TRUE(lines[i + 1] == std::string(300, 'a') || lines[i + 1] == std::string(300, 'b'))
            << "line " << i + 1;
        ASSERT_EQ(lines[i + 2], std::string(72, '-')) << "line " << i + 2;
    }
}

TEST_F(LogTest, ManyThreadsAtOnceLoseNoEntryAndSplitNone) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 400;
    {
        KALD_LOG log(1, Path("many.log"));
        // Writers spin on go until every thread exists, so all 16 start writing together instead
        // of one finishing before the last starts.
        std::atomic<bool> go{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, &go, t] {
                while (!go) {
                    std::this_thread::yield();
                }
                // Lengths differ per thread, so a torn entry cannot pass for a whole one.
                const std::string tail(static_cast<std::size_t>(100 + 37 * t),
                                       static_cast<char>('a' + t));
                for (int i = 0; i < kPerThread; ++i) {
                    // t % 2 alternates types 0 and 1, so both ERROR and INFO heads appear. The
                    // message is "thread entry tail".
                    log.WriteLog(t % 2, std::to_string(t) + " " + std::to_string(i) + " " + tail);
                }
            });
        }
        // Set only after all writers are created, releasing them at once.
        go = true;
        for (auto& writer : writers) {
            writer.join();
        }
    }
    const auto lines = Lines(Path("many.log"));
    ASSERT_EQ(lines.size(), 3u * kThreads * kPerThread);
    const std::regex head(R"(\[ \S.*\S  (ERROR|INFO)  Message \] )");
    // next[t] is the entry number expected next from thread t.
    std::vector<int> next(kThreads, 0);
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        ASSERT_TRUE(std::regex_match(lines[i], head)) << "line " << i << ": " << lines[i];
        std::istringstream message(lines[i + 1]);
        int thread = -1;
        int entry = -1;
        std::string tail;
        // A torn message leaves thread at -1, an entry out of sequence, or a tail of the wrong
        // length, and one of the asserts below catches it.
        message >> thread >> entry >> tail;
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << "line " << i + 1;
        // Each thread's entries arrive whole, once each and in the order written.
        ASSERT_EQ(entry, next[static_cast<std::size_t>(thread)]++) << "line " << i + 1;
        ASSERT_EQ(tail, std::string(static_cast<std::size_t>(100 + 37 * thread),
                                    static_cast<char>('a' + thread)))
            << "line " << i + 1;
        ASSERT_EQ(lines[i + 2], std::string(72, '-')) << "line " << i + 2;
    }
    // Every thread ended at kPerThread, so no entry was lost.
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
}

TEST_F(LogTest, UnopenableFileIsAnErrorTheCallerCanShow) {
    const std::string path = Path("missing-dir/trace.log");
    // The constructor throws LogOpenError when the log's directory does not exist.
    try {
        KALD_LOG log(1, path);
        FAIL() << "no error raised";
    } catch (const LogOpenError& error) {
        // rfind with position 0 tests that what() starts with this prefix followed by the path.
        EXPECT_EQ(std::string(error.what()).rfind("error to create log file " + path, 0), 0u)
            << error.what();
    }

    // A log whose file could not be opened keeps its earlier file, or writes nowhere.
    KALD_LOG unopened(1);
    std::string error;
    // errno is cleared so the ENOENT checked next comes from this Open call.
    errno = 0;
    EXPECT_FALSE(unopened.Open(path, error));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    // WriteLog returns 0 when the log has no file.
    EXPECT_EQ(unopened.WriteLog(0, "goes nowhere"), 0);

    KALD_LOG log(1, Path("kept.log"));
    // A failed Open on a log already writing to kept.log leaves that file in use, as the check
    // below shows.
    EXPECT_FALSE(log.Open(path, error));
    log.WriteLog(0, "still here");
    EXPECT_EQ(testing_support::LogMessages(Path("kept.log")),
              std::vector<std::string>{"still here"});
}

// The windows' log: no file until an entry is written, then the current folder's,
// or the user's own folder for the program when the current one cannot take it.
TEST_F(LogTest, AWindowsLogAppearsWithItsFirstEntryWhereItCanBeWritten) {
    struct Case {
        const char* what;
        std::string primary;
        std::string fallback;
        std::string written;  // empty: nowhere
    };
    // A directory named a-folder.log means that primary path cannot be opened as a file. "plain"
    // is a regular file, so nothing can be created under it.
    std::filesystem::create_directory(testing_support::FsPath(Path("a-folder.log")));
    WriteFileBytes(Path("plain"), "");
    const Case cases[] = {
        {"the current folder takes it", Path("window.log"), Path("state/trace.log"),
         Path("window.log")},
        {"its folder is missing", Path("gone/trace.log"), Path("state/deep/trace.log"),
         Path("state/deep/trace.log")},
        {"a folder holds its name", Path("a-folder.log"), Path("state2/trace.log"),
         Path("state2/trace.log")},
        {"no fallback", Path("gone/trace.log"), "", ""},
        {"neither can be made", Path("gone/trace.log"), Path("plain/state/trace.log"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KALD_LOG log(1);
        // In deferred mode nothing is created until an entry passes the level.
        log.OpenOnFirstEntry(c.primary, c.fallback);
        // Type 2 is below level 1, so WriteLog returns 0 and must not create the file.
        EXPECT_EQ(log.WriteLog(2, "not at this level"), 0);
        if (!c.written.empty()) {
            EXPECT_FALSE(testing_support::PathExists(c.written));
        }
        const int written = log.WriteLog(0, "first entry");
        if (c.written.empty()) {
            EXPECT_EQ(written, 0);
            // The fallback lies under the regular file plain, so no directory must appear there.
            EXPECT_FALSE(testing_support::PathExists(Path("plain/state")));
        } else {
            // The deep fallback case shows that missing parent directories of the fallback are
            // created.
            EXPECT_GT(written, 0);
            EXPECT_EQ(testing_support::LogMessages(c.written),
                      std::vector<std::string>{"first entry"});
        }
    }
}

// Before its first entry, a log file left by an earlier run is still the log: no
// job may read or replace it.
TEST_F(LogTest, AnEarlierRunsFileIsTheLogBeforeTheFirstEntry) {
    WriteFileBytes(Path("window.log"), "earlier\n");
    WriteFileBytes(Path("other.txt"), "");
    KALD_LOG log(1);
    log.OpenOnFirstEntry(Path("window.log"), Path("state/trace.log"));
    // Before any entry, an existing file at the primary path is already treated as the log, while
    // an unrelated file is not.
    EXPECT_TRUE(log.IsLogFile(*platform::IdentityOf(Path("window.log"))));
    EXPECT_FALSE(log.IsLogFile(*platform::IdentityOf(Path("other.txt"))));
    log.WriteLog(0, "appended");
    // The earlier contents stay at the start, and the new entry is appended after them.
    EXPECT_EQ(ReadFileBytes(Path("window.log")).rfind("earlier\n", 0), 0u);
    EXPECT_TRUE(log.IsLogFile(*platform::IdentityOf(Path("window.log"))));
}

}  // namespace
