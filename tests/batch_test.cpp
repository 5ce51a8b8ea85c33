/*
 * Exercises the batch loops through a BatchHost that keeps everything it is told in memory.
 * RunBatch processes one item at a time, and RunGroupedBatch commits files in groups, handing them
 * to a SyncPool. Tests that apply to both loops are parameterised on Loop. The host's onStatus
 * hook lets a test act at an exact point in a run: changing settings, adding items or requesting a
 * stop. The tests then check the reported statuses, progress and finishing order against the files
 * actually on disk.
 */
#include "worker/BatchLoop.h"
#include "worker/GroupedBatch.h"
#include "worker/SyncPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/FileFormat.h"
#include "tests/support/FileFault.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::PatternBytes;
using testing_support::PlainHeadOf;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// What the host records for an item's start.
constexpr char kStarted[] = "(started)";

// A list in memory that records everything the loop tells it.
class RecordingHost : public BatchHost {
  public:
    // The loop asks for ItemCount and items by index, so items appended during a run are seen.
    std::vector<std::pair<std::string, BatchOperation>> items;  // path, operation
    BatchSettings settings;
    // Per item: kStarted, then the text a window shows for the result.
    std::vector<std::vector<std::string>> statuses;
    // Indexed by item; resized on each finish so an index is valid even when items grew after the
    // start.
    std::vector<ItemResult> results;
    // Item indexes in the order their results came.
    std::vector<std::size_t> finishOrder;
    // Every (done, total) report, in the order it came.
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    int settingsReads = 0;
    int afterFileCalls = 0;
    // Called after each recorded status with the item's index and the text, from whichever thread
    // runs the loop.
    std::function<void(std::size_t, const std::string&)> onStatus;

    std::size_t ItemCount() override { return items.size(); }
    std::string ItemPath(std::size_t index) override { return items[index].first; }
    BatchOperation ItemOperation(std::size_t index) override { return items[index].second; }
    // Counted so a test can prove the settings are fetched once per file.
    BatchSettings Settings() override {
        ++settingsReads;
        return settings;
    }
    void ItemStarted(std::size_t index) override { Record(index, kStarted); }
    void ItemFinished(std::size_t index, const ItemResult& result) override {
        results.resize(items.size());
        results[index] = result;
        finishOrder.push_back(index);
        Record(index, ResultText(result.Summary, result.Seconds));
    }
    void SetBatchProgress(std::size_t done, std::size_t total) override {
        progress.emplace_back(done, total);
    }
    void AfterFile() override { ++afterFileCalls; }

  private:
    void Record(std::size_t index, const std::string& text) {
        // Resizing on every record gives a slot to items added after the batch began.
        statuses.resize(items.size());
        statuses[index].push_back(text);
        if (onStatus) {
            onStatus(index, text);
        }
    }
};

bool IsResult(const std::string& text, const std::string& summary) {
    // Only the summary part is compared, because the status text also carries an elapsed time that
    // varies.
    return testing_support::ResultSummary(text) == summary;
}

class BatchTest : public testing_support::ScratchDirTest {
  protected:
    // Atomic because one test sets it from the test thread while a worker thread reads it inside
    // RunBatch.
    std::atomic<bool> stop{false};
};

// The window's one-at-a-time loop, and the command-line tool's grouped commit with
// groups small enough that a short list spans several.
enum class Loop { OneAtATime, Grouped };
constexpr GroupLimits kSmallGroups{2, std::uint64_t{1} << 20, 2};

class BothLoopsTest : public BatchTest, public testing::WithParamInterface<Loop> {
  protected:
    void Run(BatchHost& host) {
        if (GetParam() == Loop::OneAtATime) {
            RunBatch(host, stop);
        } else {
            RunGroupedBatch(host, stop, kSmallGroups);
        }
    }
};

// Gives the instantiated tests readable suffixes instead of parameter numbers.
INSTANTIATE_TEST_SUITE_P(Loops, BothLoopsTest, testing::Values(Loop::OneAtATime, Loop::Grouped),
                         [](const testing::TestParamInfo<Loop>& param) {
                             return param.param == Loop::OneAtATime ? "OneAtATime" : "Grouped";
                         });

TEST_P(BothLoopsTest, EmptyListOnlyResetsTheBatchProgress) {
    RecordingHost host;
    Run(host);
    // An empty list reports (0, 0) once and starts and finishes nothing.
    EXPECT_EQ(host.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(host.afterFileCalls, 0);
}

TEST_P(BothLoopsTest, EachItemIsStartedThenGetsItsSummaryAndTime) {
    WriteFileBytes(Path("plain.txt"), "hello");
    WriteFileBytes(Path("other.txt"), "world");
    RecordingHost host;
    // Later items depend on earlier results. Item 2 names the output of item 0, so by the time it
    // runs the file is protected and encryption is refused. Item 3 then decrypts that output into
    // plain_加密_解密.txt, which must hold "hello" again.
    host.items = {{Path("plain.txt"), BatchOperation::Encrypt},
                  {Path("other.txt"), BatchOperation::Decrypt},
                  {Path("plain_加密.txt"), BatchOperation::Encrypt},
                  {Path("plain_加密.txt"), BatchOperation::Decrypt}};
    Run(host);

    ASSERT_EQ(host.statuses.size(), 4u);
    const char* summaries[] = {"完成", "文件不是加密文件,无法进行解密操作!",
                               "文件已经加密,不需要重新进行加密!", "完成"};
    const JobEnd ends[] = {JobEnd::Done, JobEnd::NotDone, JobEnd::NotDone, JobEnd::Done};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(host.statuses[i].size(), 2u) << i;
        EXPECT_EQ(host.statuses[i][0], kStarted);
        EXPECT_TRUE(IsResult(host.statuses[i][1], summaries[i])) << host.statuses[i][1];
        EXPECT_EQ(host.results[i].Summary, summaries[i]);
        EXPECT_EQ(host.results[i].End, ends[i]) << i;
        EXPECT_EQ(host.results[i].Done(), ends[i] == JobEnd::Done) << i;
    }
    // Progress starts at (0, 4) and gains one after each item, whatever its outcome.
    EXPECT_EQ(host.progress, (std::vector<std::pair<std::size_t, std::size_t>>{
                                 {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(host.afterFileCalls, 4);
    EXPECT_EQ(ReadFileBytes(Path("plain_加密_解密.txt")), "hello");
}

TEST_F(BatchTest, SettingsAreReadAfreshForEveryFile) {
    WriteFileBytes(Path("a"), "first");
    WriteFileBytes(Path("b"), "second");
    RecordingHost host;
    host.items = {{Path("a"), BatchOperation::Encrypt}, {Path("b"), BatchOperation::Encrypt}};
    // As the expected heads show, the first file gets grade 3, flag 0 and no password, because the
    // typed password is not enabled. The second gets grade 17, flag 1 and "pw".
    host.settings = {3, false, false, testing_support::SharedPassword("typed but not enabled")};
    // The user moves the slider and enables the password while the first file runs.
    host.onStatus = [&host](std::size_t index, const std::string& text) {
        // This fires on item 0's result, after its file is written and before item 1's settings
        // are read.
        if (index == 0 && text != kStarted) {
            host.settings = {17, false, true, testing_support::SharedPassword("pw")};
        }
    };
    RunBatch(host, stop);

    EXPECT_EQ(host.settingsReads, 2);
    EXPECT_EQ(PlainHeadOf(ReadFileBytes(Path("a_加密"))), testing_support::HeadText("03", '0', ""));
    EXPECT_EQ(PlainHeadOf(ReadFileBytes(Path("b_加密"))),
              testing_support::HeadText("17", '1', "pw"));
}

TEST_F(BatchTest, ItemsAddedDuringTheBatchAreProcessed) {
    WriteFileBytes(Path("a"), "1");
    WriteFileBytes(Path("b"), "2");
    RecordingHost host;
    host.items = {{Path("a"), BatchOperation::Encrypt}};
    host.onStatus = [&host, this](std::size_t index, const std::string& text) {
        if (index == 0 && text == kStarted) {
            // Appended when a starts, so the loop must re-read ItemCount to reach b.
            host.items.emplace_back(Path("b"), BatchOperation::Encrypt);
        }
    };
    RunBatch(host, stop);
    ASSERT_EQ(host.statuses.size(), 2u);
    EXPECT_TRUE(IsResult(host.statuses[1].back(), "完成"));
    // As expected here, done reaches 2 while total stays at the count of 1 read when the batch
    // began.
    EXPECT_EQ(host.progress.back(), (std::pair<std::size_t, std::size_t>{2, 1}));
}

TEST_F(BatchTest, StopRequestedOnAnotherThreadEndsTheBatchAndLeavesTheRestUntouched) {
    constexpr int kFiles = 6;
    const std::string body = PatternBytes(3 * BLOCK_SIZE);
    RecordingHost host;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = Path("f") + std::to_string(i);
        WriteFileBytes(name, body);
        host.items.emplace_back(name, BatchOperation::Encrypt);
    }
    std::atomic<bool> firstDone{false};
    // The worker holds after the first file until the window thread has asked it to stop.
    host.onStatus = [&firstDone, this](std::size_t index, const std::string& text) {
        if (index == 0 && text != kStarted) {
            firstDone = true;
            while (!stop) {
                std::this_thread::yield();
            }
        }
    };
    std::thread worker([&] { RunBatch(host, stop); });
    while (!firstDone) {
        std::this_thread::yield();
    }
    // Set only after the worker has reported file 0 and is blocked, then joined before any checks.
    stop = true;
    worker.join();

    ASSERT_EQ(host.statuses[0].size(), 2u);
    EXPECT_TRUE(IsResult(host.statuses[0].back(), "完成"));
    for (std::size_t i = 1; i < host.statuses.size(); ++i) {
        EXPECT_TRUE(host.statuses[i].empty()) << i;
    }
    for (int i = 1; i < kFiles; ++i) {
        const std::string name = Path("f") + std::to_string(i);
        EXPECT_EQ(ReadFileBytes(name), body) << i;
        // The later sources stay unchanged and get no output at all.
        EXPECT_EQ(testing_support::PathExists(name + "_加密"), false) << i;
    }
}

// Each case's result name matches another item of the same batch; the loop must refuse that result
// rather than replace an item. Every case runs in its own numbered subdirectory so the cases share
// no files.
TEST_P(BothLoopsTest, NoResultReplacesAFileOfTheSameBatch) {
    struct CollisionCase {
        const char* name;
        std::vector<std::pair<std::string, BatchOperation>> items;  // name, operation
        std::vector<std::string> summaries;
    };
    const std::string notProtected = "文件不是加密文件,无法进行解密操作!";
    const std::vector<CollisionCase> cases = {
        // The second item is the first one's result name: later in the list, then earlier.
        {"decrypt, result name later in the list",
         {{"x_加密.txt", BatchOperation::Decrypt}, {"x_加密_解密.txt", BatchOperation::Decrypt}},
         {"目标文件 {dir}/x_加密_解密.txt 是本批要处理的文件,未做任何改动", notProtected}},
        {"decrypt, result name earlier in the list",
         {{"x_加密_解密.txt", BatchOperation::Decrypt}, {"x_加密.txt", BatchOperation::Decrypt}},
         {notProtected, "目标文件 {dir}/x_加密_解密.txt 是本批要处理的文件,未做任何改动"}},
        {"encrypt onto a plain item",
         {{"x.txt", BatchOperation::Encrypt}, {"x_加密.txt", BatchOperation::Encrypt}},
         {"目标文件 {dir}/x_加密.txt 已存在且不是加密文件,未做任何改动", "完成"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = Path(std::to_string(i));
        std::filesystem::create_directory(dir);
        RecordingHost host;
        std::vector<std::string> contents;
        for (const auto& [name, operation] : c.items) {
            // Only x_加密.txt under decryption gets real protected content; every other item is
            // plain text naming itself, so any overwrite shows up.
            const bool protectedItem = operation == BatchOperation::Decrypt && name == "x_加密.txt";
            contents.push_back(protectedItem
                                   ? testing_support::ProtectedBytes(
                                         testing_support::HeadText("05", '0', ""), "secret", 5)
                                   : "the user's own " + name);
            WriteFileBytes(dir + "/" + name, contents.back());
            host.items.emplace_back(dir + "/" + name, operation);
        }
        Run(host);

        for (std::size_t k = 0; k < c.items.size(); ++k) {
            std::string summary = c.summaries[k];
            if (const auto at = summary.find("{dir}"); at != std::string::npos) {
                // 5 is the length of "{dir}".
                summary.replace(at, 5, dir);
            }
            ASSERT_EQ(host.statuses[k].size(), 2u);
            EXPECT_TRUE(IsResult(host.statuses[k][1], summary)) << host.statuses[k][1];
            // Whatever the summary, every item's bytes must be exactly as written.
            EXPECT_EQ(ReadFileBytes(host.items[k].first), contents[k]) << "an item was changed";
        }
    }
}

std::vector<std::size_t> Indexes(std::size_t count) {
    // 0 to count - 1, the expected finishing order when results come in list order.
    std::vector<std::size_t> indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        indexes[i] = i;
    }
    return indexes;
}

// No temporary file is left in a listing.
bool NoTempFile(const std::vector<std::string>& listing) {
    return std::none_of(listing.begin(), listing.end(),
                        [](const std::string& name) { return name.ends_with(".tmp"); });
}

TEST_F(BatchTest, GroupedCommitReportsInListOrderAndDoneMeansInPlace) {
    struct Case {
        const char* name;
        GroupLimits limits;
    };
    const Case cases[] = {
        {"groups of three", GroupLimits{3, std::uint64_t{1} << 30, 2}},
        // One group whose files go to the sync threads two at a time, or at once after
        // a chunk's bytes: the first ones take their names while later ones are written.
        {"handed over in twos", GroupLimits{7, std::uint64_t{1} << 30, 2, 2, kChunkSize}},
    };
    // One file longer than a chunk; a missing and a protected file refused in the
    // middle of a group.
    const std::vector<std::size_t> sizes = {10, 0, 0, 4096, 0, kChunkSize + 1, 700};
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        RecordingHost host;
        std::vector<std::string> bodies;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The case number in the name keeps the two cases' files apart in the same directory.
            const std::string name = Path("g" + std::to_string(c) + "-" + std::to_string(i));
            bodies.push_back(i == 4 ? testing_support::ProtectedBytes(
                                          testing_support::HeadText("05", '0', ""), "old", 5)
                                    : PatternBytes(sizes[i]));
            if (i != 2) {
                WriteFileBytes(name, bodies.back());
            }
            host.items.emplace_back(name, BatchOperation::Encrypt);
        }
        RunGroupedBatch(host, stop, cases[c].limits);

        // Files may finish syncing in any order, but results must still be reported in list order.
        EXPECT_EQ(host.finishOrder, Indexes(sizes.size()));
        ASSERT_EQ(host.statuses.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string name = host.items[i].first;
            ASSERT_EQ(host.statuses[i].size(), 2u);
            EXPECT_EQ(host.statuses[i][0], kStarted);
            const bool refused = i == 2 || i == 4;
            EXPECT_EQ(host.results[i].Done(), !refused) << host.results[i].Summary;
            if (!refused) {
                // With the host's default settings the output must be the body behind a grade 9
                // head without a password.
                EXPECT_TRUE(ReadFileBytes(name + "_加密") ==
                            testing_support::ProtectedBytes(
                                testing_support::HeadText("09", '0', ""), bodies[i], 9));
            }
            // An output exists exactly for the files reported done.
            EXPECT_EQ(testing_support::PathExists(name + "_加密"), !refused);
        }
        EXPECT_EQ(host.results[2].Summary, "无法打开文件");
        EXPECT_EQ(host.results[4].Summary, "文件已经加密,不需要重新进行加密!");
        EXPECT_EQ(host.progress.back(), (std::pair<std::size_t, std::size_t>{7, 7}));
        EXPECT_EQ(host.afterFileCalls, 7);
        EXPECT_TRUE(NoTempFile(Listing()));
    }
}

TEST_F(BatchTest, StopInTheMiddleOfAGroupDiscardsItsUncommittedFiles) {
    // Groups of four: items 0 to 3 form the first group, and the stop comes while items 4 and 5
    // are in the second.
    constexpr std::size_t kFiles = 8;
    const std::string body = PatternBytes(3 * BLOCK_SIZE);
    RecordingHost host;
    for (std::size_t i = 0; i < kFiles; ++i) {
        WriteFileBytes(Path("s" + std::to_string(i)), body);
        host.items.emplace_back(Path("s" + std::to_string(i)), BatchOperation::Encrypt);
    }
    // The first group of four is committed; the stop comes as the second group's
    // second file starts, while the file before it is written and waits for its
    // sync, or has just taken its name after it.
    host.onStatus = [this](std::size_t index, const std::string& text) {
        if (index == 5 && text == kStarted) {
            stop = true;
        }
    };
    RunGroupedBatch(host, stop, GroupLimits{4, std::uint64_t{1} << 30, 2});

    // Items 6 and 7 are never started; item 5 is reported as stopped.
    EXPECT_EQ(host.finishOrder, Indexes(6));
    for (std::size_t i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        const std::string name = Path(std::string("s") + std::to_string(i));
        const bool reported = i < 6;
        EXPECT_EQ(host.statuses[i].size(), reported ? 2u : 0u);
        const bool done = reported && host.results[i].Done();
        // Item 4 may land either way, as the comment above describes, so only its agreement with
        // the disk is checked.
        if (i != 4) {
            EXPECT_EQ(done, i < 4);
        }
        if (reported && !done) {
            EXPECT_EQ(host.results[i].End, JobEnd::Stopped);
            EXPECT_EQ(host.results[i].Summary, SUMMARY_STOPPED);
        }
        // What is on disk is what was reported.
        EXPECT_EQ(testing_support::PathExists(name + "_加密"), done);
        EXPECT_TRUE(ReadFileBytes(name) == body) << "a source was changed";
    }
    EXPECT_TRUE(NoTempFile(Listing()));
}

TEST_F(BatchTest, OneFileFailingAtItsCommitHoldsBackNoOtherOfItsGroup) {
    RecordingHost host;
    for (int i = 0; i < 4; ++i) {
        WriteFileBytes(Path("f" + std::to_string(i)), "file " + std::to_string(i));
        host.items.emplace_back(Path("f" + std::to_string(i)), BatchOperation::Encrypt);
    }
    // Once f1 is written and checked, just before the group's first rename, another
    // program puts a folder under its result's name.
    const testing_support::FileStepScope folderInTheWay(platform::FileCall::Rename, [this] {
        std::filesystem::create_directory(testing_support::FsPath(Path("f1_加密")));
        WriteFileBytes(Path("f1_加密/theirs"), "theirs");
    });
    RunGroupedBatch(host, stop, GroupLimits{8, std::uint64_t{1} << 30, 2});

    EXPECT_EQ(host.finishOrder, Indexes(4));
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string name = Path("f" + std::to_string(i));
        EXPECT_EQ(host.results[i].Done(), i != 1) << host.results[i].Summary;
        EXPECT_EQ(ReadFileBytes(name), "file " + std::to_string(i));
        if (i != 1) {
            EXPECT_EQ(PlainHeadOf(ReadFileBytes(name + "_加密")),
                      testing_support::HeadText("09", '0', ""));
        }
    }
    // The other program's folder and its contents are left as they were.
    EXPECT_EQ(ReadFileBytes(Path("f1_加密/theirs")), "theirs");
    EXPECT_TRUE(NoTempFile(Listing()));
}

TEST_F(BatchTest, SyncPoolStartsOnlyTheThreadsItsFilesNeed) {
    struct PoolCase {
        const char* name;
        std::size_t files;
        std::size_t maxThreads;
    };
    // One file is synced by whoever waits for it; no more threads than files wait,
    // and none at all where none may start.
    const PoolCase cases[] = {
        {"one file", 1, 8},
        {"many files", 30, 4},
        {"no thread allowed", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both vectors are sized before any task is queued, so the pointers and references the
        // pool holds never move.
        std::vector<GUARD_FILE> jobs(c.files);
        std::vector<SyncPool::Task> tasks(c.files);
        SyncPool pool(c.maxThreads);
        for (std::size_t i = 0; i < c.files; ++i) {
            const std::string name = Path(std::string(c.name) + std::to_string(i));
            WriteFileBytes(name, "file");
            jobs[i] = testing_support::MakeJob(name, OP_ENCRYPT);
            jobs[i].CommitLater = true;
            jobs[i].EncryptFile();
            // With CommitLater, EncryptFile stops at Prepared, leaving the commit to
            // CommitPrepared after the sync.
            ASSERT_EQ(jobs[i].End, JobEnd::Prepared) << jobs[i].Summary;
            tasks[i].Job = &jobs[i];
            pool.Sync(tasks[i]);
        }
        for (std::size_t i = 0; i < c.files; ++i) {
            EXPECT_EQ(pool.Wait(tasks[i]), 0);
            EXPECT_TRUE(jobs[i].CommitPrepared(0)) << jobs[i].Summary;
            jobs[i].SyncFolder();
        }
        // For example, one file with up to 8 threads allows 0 threads, 30 files with 4 allow at
        // most 4, and a limit of 0 allows none.
        EXPECT_LE(pool.ThreadCount(), std::min(c.maxThreads, c.files - 1));
    }
    EXPECT_TRUE(NoTempFile(Listing()));
}

TEST(BatchResultText, SummaryThenElapsedSecondsWithThreeDecimals) {
    // 0.0164 rounds to 0.016; a negative time is shown without its sign, so -2.5 prints as 2.500.
    EXPECT_EQ(ResultText("完成", 0.0164), "完成 ---耗时 0.016 秒");
    EXPECT_EQ(ResultText("无法打开文件", -2.5), "无法打开文件 ---耗时 2.500 秒");
}

}  // namespace
