// The main window's logic without a toolkit: a recording view, and the batch's
// messages handed to the logic on the test's thread as a window's loop would.
#include "windowlogic/MainWindowLogic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Encrypt_file.h"
#include "engine/ProgressMessages.h"
#include "platform/Translate.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"
#include "windowlogic/CheckReport.h"
#include "windowlogic/HelpCall.h"
#include "windowlogic/PasswordRule.h"
#include "windowlogic/WindowCommandLine.h"
#include "windowlogic/WindowTexts.h"
#include "worker/F_oper.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/FolderTree.h"
#include "windowlogic/LanguageChoice.h"
#endif

namespace {

using testing_support::PatternBytes;
using testing_support::PostedMessage;
using testing_support::ResultSummary;
using testing_support::WriteFileBytes;

// The window's queue: filled on the worker's thread, emptied on the test's.
class MessageQueue {
  public:
    // Registers a receiver under a new window handle. The receiver runs on whichever thread posts:
    // it calls onPost first, then queues the message under the lock and wakes Next.
    MessageQueue() : handle_(platform::NewWindowHandle()) {
        platform::RegisterReceiver(
            handle_, [this](unsigned message, std::int64_t wparam, std::int64_t lparam) {
                const PostedMessage posted{message, wparam, lparam};
                // onPost may block here to hold the worker at a chosen message; the message is
                // queued only once onPost returns.
                if (onPost) {
                    onPost(posted);
                }
                {
                    const std::lock_guard guard(lock_);
                    messages_.push_back(posted);
                }
                // Notified after the lock is released, so a woken Next can take the lock at once.
                arrived_.notify_all();
            });
    }
    // The receiver captures this, so the queue must stay where it was built.
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    // Unregisters the handle so that posts stop being routed to this queue once it is gone.
    ~MessageQueue() { platform::UnregisterReceiver(handle_); }

    platform::WindowHandle Handle() const { return handle_; }

    // Nothing when no message came for a minute.
    std::optional<PostedMessage> Next() {
        std::unique_lock lock(lock_);
        // The predicate covers spurious wakeups and a message that arrived before the wait began.
        if (!arrived_.wait_for(lock, std::chrono::minutes(1),
                               [this] { return !messages_.empty(); })) {
            return std::nullopt;
        }
        const PostedMessage next = messages_.front();
        messages_.pop_front();
        return next;
    }

    // Runs on the worker's thread as a message is posted, before it is queued;
    // set before a batch starts.
    std::function<void(const PostedMessage&)> onPost;

  private:
    // The key under which posts are routed to this queue's receiver.
    platform::WindowHandle handle_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<PostedMessage> messages_;
};

// Records what the logic tells its view.
class RecordingView : public MainWindowView {
  public:
    // Set in SetUp; each callback reads the logic's state at the moment of the notification.
    const MainWindowLogic* logic = nullptr;
    int listChanges = 0;
    // Per item, every status it was shown with.
    std::vector<std::vector<std::string>> statuses;
    // Each bar notification appends the value read at that moment, so these vectors record every
    // change in order.
    std::vector<BarValue> singleBars;
    std::vector<BarValue> totalBars;
    std::vector<bool> running;
    std::vector<std::string> warnings;
    int closes = 0;
    // Runs inside ItemChanged on the test's thread, after the new status has been recorded.
    std::function<void(std::size_t)> onItemChanged;

    // A list change discards every recorded status and resizes the record to the new list, so
    // indexes into statuses match item indexes.
    void ListChanged() override {
        ++listChanges;
        statuses.assign(logic->Items().size(), {});
    }
    void ItemChanged(std::size_t index) override {
        // at() throws for an index past the last list change instead of writing beyond the record.
        statuses.at(index).push_back(StatusText(logic->Items()[index]));
        if (onItemChanged) {
            onItemChanged(index);
        }
    }
    void RunningChanged() override { running.push_back(logic->Running()); }
    void BarChanged(Bar bar) override {
        (bar == Bar::Single ? singleBars : totalBars)
            .push_back(bar == Bar::Single ? logic->SingleBar() : logic->TotalBar());
    }
    void ShowUnreadableFolders(const std::string& text) override { warnings.push_back(text); }
    void CloseWindow() override { ++closes; }
};

class WindowLogicTest : public testing_support::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // Gives the view the logic it reports on; the logic itself was built with the view.
        view.logic = &logic;
    }

    void Open(const std::vector<std::string>& commandLine) {
        // FormCreate binds the logic to this queue's handle and fills the list from the words.
        logic.FormCreate(queue.Handle(), commandLine);
    }
    // Paths, operation texts and statuses of the list.
    std::vector<std::vector<std::string>> Rows() const {
        std::vector<std::vector<std::string>> rows;
        for (const ListItem& item : logic.Items()) {
            rows.push_back({item.Path, OperationText(item.Operation), StatusText(item)});
        }
        return rows;
    }
    // Hands the batch's messages to the logic until the batch has ended.
    void RunBatch() {
        // Start hands the work to the worker's thread; the loop then acts as the window's loop,
        // passing each posted message to Receive until the logic no longer runs.
        logic.Start();
        while (logic.Running()) {
            const std::optional<PostedMessage> next = queue.Next();
            // A minute with no message fails here instead of hanging the test.
            ASSERT_TRUE(next.has_value()) << "the batch stopped posting";
            // Receive returns true for messages it handles; every batch message must be one.
            EXPECT_TRUE(logic.Receive(next->message, next->wparam, next->lparam));
        }
    }
    // A batch over files that do not exist leaves each finished, refused.
    void FinishAll() {
        RunBatch();
        for (const ListItem& item : logic.Items()) {
            // Finished but refused: none of these files exist.
            ASSERT_EQ(item.State, ItemState::Finished);
        }
    }

    // Destroyed in reverse order, logic first and queue last, so the receiver is unregistered
    // after the logic is gone; logic is built with view, declared before it.
    MessageQueue queue;
    RecordingView view;
    MainWindowLogic logic{view};
};

struct CommandLineCase {
    const char* name;
    std::vector<std::string> words;  // after the program's name
    // The operation text expected on every row; empty when no file is listed.
    const char* operation;
    std::vector<std::string> files;
};

class CommandLineTest : public WindowLogicTest,
                        public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, FillsTheListWithWaitingItems) {
    std::vector<const char*> argv = {"quorvel"};
    for (const std::string& word : GetParam().words) {
        argv.push_back(word.c_str());
    }
    // WindowCommandLine turns argc and the argv array built above into the words FormCreate takes.
    Open(WindowCommandLine(static_cast<int>(argv.size()), argv.data()));
    std::vector<std::vector<std::string>> expected;
    for (const std::string& file : GetParam().files) {
        // 等待 is the waiting status every new item shows.
        expected.push_back({file, GetParam().operation, "等待"});
    }
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(logic.Running());
    // FormCreate publishes the queue's handle as MainWindowHandle.
    EXPECT_EQ(MainWindowHandle.load(), queue.Handle());
}

// The first word picks the operation: only ENCRYPT, exactly, encrypts, while lower case and any
// other word decrypt. Every word after it is a file, even one that looks like an option.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    testing::Values(
        CommandLineCase{
            "EncryptAndTwoPaths", {"ENCRYPT", "/d/a.txt", "b.txt"}, "加密", {"/d/a.txt", "b.txt"}},
        CommandLineCase{"LowerCaseDecrypts", {"encrypt", "/d/a.txt"}, "解密", {"/d/a.txt"}},
        CommandLineCase{"AnyOtherWordDecrypts", {"DECRYPT", "/d/a.txt"}, "解密", {"/d/a.txt"}},
        CommandLineCase{"OneArgumentAddsNothing", {"ENCRYPT"}, "", {}},
        CommandLineCase{"NoArguments", {}, "", {}},
        // Qt's own options are the program's words like any other.
        CommandLineCase{"AStyleOptionIsTheOperationWord",
                        {"-style", "fusion", "ENCRYPT", "a.txt"},
                        "解密",
                        {"fusion", "ENCRYPT", "a.txt"}},
        CommandLineCase{"AFileNamedPlatform",
                        {"ENCRYPT", "-platform", "a.txt"},
                        "加密",
                        {"-platform", "a.txt"}},
        CommandLineCase{"ADoubleDashIsAFile", {"ENCRYPT", "--", "-x"}, "加密", {"--", "-x"}},
        CommandLineCase{"HelpAfterTheWordIsAFile",
                        {"DECRYPT", "--help", "--version"},
                        "解密",
                        {"--help", "--version"}}),
    [](const testing::TestParamInfo<CommandLineCase>& test) {
        // The case's name becomes the test's name, so it must be unique and made only of letters,
        // digits and underscores.
        return std::string(test.param.name);
    });

// Only the first word is looked at: --help after ENCRYPT opens the window, and matching is
// case-sensitive, so --HELP opens too.
TEST(WindowAction, HelpAndVersionOnlyInTheWordsPlace) {
    const std::pair<std::vector<std::string>, WindowAction> cases[] = {
        {{"--help"}, WindowAction::Help},
        {{"-h", "a.txt"}, WindowAction::Help},
        {{"--version"}, WindowAction::Version},
        {{"ENCRYPT", "--help"}, WindowAction::Open},
        {{}, WindowAction::Open},
        {{"--HELP"}, WindowAction::Open},
        {{"--check", "a_加密.txt"}, WindowAction::Check},
        {{"--check"}, WindowAction::Check},
        {{"DECRYPT", "--check"}, WindowAction::Open},
    };
    for (const auto& [words, action] : cases) {
        // The first word, or "(nothing)", names the failing case.
        EXPECT_EQ(ActionOf(words), action) << (words.empty() ? "(nothing)" : words[0]);
    }
}

// quorvel --check: each file's line as quorvel-cli check gives it, then a count;
// a long list is cut so the message fits on the screen.
TEST_F(WindowLogicTest, CheckReportsEveryFileAndCounts) {
    using testing_support::HeadText;
    using testing_support::ProtectedBytes;
    // The protected file every case checks; its expected line shows grade 9 and no password.
    WriteFileBytes(Path("a_加密.txt"), ProtectedBytes(HeadText("09", '0', ""), "a", 9));
    WriteFileBytes(Path("b.txt"), "plain");
    // 31 copies of one path, one more than the 30 lines the report keeps before cutting.
    std::vector<std::string> many = {"--check"};
    for (int i = 0; i < 31; ++i) {
        many.push_back(Path("a_加密.txt"));
    }
    const std::string protectedLine = Path("a_加密.txt") + ": 受保护文件 · 等级 9 · 无密码\n";
    std::string thirty;
    for (int i = 0; i < 30; ++i) {
        thirty += protectedLine;
    }
    struct Case {
        std::vector<std::string> commandLine;
        std::string text;
        bool allProtected;
    };
    // A missing path is listed as not existing, and no files at all gives one sentence. Past 30
    // files the report shows 30 lines and an ellipsis, while the count still covers all 31.
    const Case cases[] = {
        {{"--check", Path("a_加密.txt")},
         protectedLine + "共 1 个文件,其中 1 个是受保护文件",
         true},
        {{"--check", Path("a_加密.txt"), Path("b.txt"), Path("none")},
         protectedLine + Path("b.txt") + ": 不是受保护文件\n" + Path("none") +
             ": 文件不存在\n共 3 个文件,其中 1 个是受保护文件",
         false},
        {{"--check"}, "没有要检查的文件", false},
        {many, thirty + "……\n共 31 个文件,其中 31 个是受保护文件", true},
    };
    // The scratch folder is listed before and after, to show that checking only reads.
    const std::vector<std::string> before = testing_support::NamesIn(Path(""));
    for (const auto& c : cases) {
        const CheckReport report = CheckCommandLine(c.commandLine);
        EXPECT_EQ(report.Text, c.text);
        EXPECT_EQ(report.AllProtected, c.allProtected);
    }
    // Nothing written.
    EXPECT_EQ(testing_support::NamesIn(Path("")), before);
}

TEST_F(WindowLogicTest, AddingFilesDropsFinishedItemsAndAddsInOrder) {
    Open({"ENCRYPT", Path("done.txt")});
    // The first item ends finished (refused) and is dropped by the next AddFiles.
    FinishAll();
    logic.AddFiles({Path("waiting.txt")});
    logic.SetOperation(BatchOperation::Decrypt);
    logic.AddFiles({Path("x.txt"), Path("y.txt"), Path("x.txt")});
    // The operation of an item is the one it was added with; a file twice is two items.
    const std::vector<std::vector<std::string>> expected = {{Path("waiting.txt"), "加密", "等待"},
                                                            {Path("x.txt"), "解密", "等待"},
                                                            {Path("y.txt"), "解密", "等待"},
                                                            {Path("x.txt"), "解密", "等待"}};
    EXPECT_EQ(Rows(), expected);
    // Three list changes, one from Open and one per AddFiles; neither FinishAll nor SetOperation
    // changes the list.
    EXPECT_EQ(view.listChanges, 3);
}

#ifndef _WIN32
TEST_F(WindowLogicTest, FoldersAddTheRegularFilesUnderThemAndNameUnreadableOnes) {
    const std::string root = Path("tree");
    ASSERT_TRUE(testing_support::MakeFolderTree(root));
    const testing_support::FilePermissionsApply asAnyUser;
    ASSERT_TRUE(asAnyUser.Held());
    Open({"DECRYPT", root, Path("single.txt")});
    // The tree's files come first, in FilesOfFolderTree's order, then the single file, as on the
    // command line.
    std::vector<std::string> expected = testing_support::FilesOfFolderTree(root);
    expected.push_back(Path("single.txt"));
    std::vector<std::string> listed;
    for (const ListItem& item : logic.Items()) {
        listed.push_back(item.Path);
    }
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(view.warnings.size(), 1U);
    // The warning names the unreadable folder root/locked, followed by a full-width colon and the
    // reason.
    EXPECT_NE(view.warnings[0].find(root + "/locked："), std::string::npos) << view.warnings[0];
    testing_support::UnlockFolderTree(root);
}
#endif

TEST_F(WindowLogicTest, BatchShowsEachItemStartedThenItsResultAndCountsTheFiles) {
    std::vector<std::string> commandLine = {"ENCRYPT"};
    for (const char* name : {"one.txt", "two.bin", "three"}) {
        // 300000 bytes each, so the single bar ends at 300000 of 300000.
        WriteFileBytes(Path(name), PatternBytes(300000));
        commandLine.push_back(Path(name));
    }
    Open(commandLine);
    EXPECT_TRUE(logic.ChooserEnabled() && logic.StartEnabled() && logic.AcceptsFiles());
    // While the batch runs, each item notification checks that the chooser, Start and file
    // dropping are all disabled.
    view.onItemChanged = [&](std::size_t) {
        EXPECT_FALSE(logic.ChooserEnabled() || logic.StartEnabled() || logic.AcceptsFiles());
    };
    RunBatch();
    EXPECT_TRUE(logic.ChooserEnabled() && logic.StartEnabled() && logic.AcceptsFiles());
    // RunningChanged fires exactly twice: on at Start and off at the end.
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
    for (std::size_t i = 0; i < 3; ++i) {
        // Two statuses per item: the started text, then the result.
        ASSERT_EQ(view.statuses[i].size(), 2U);
        EXPECT_EQ(view.statuses[i][0], "开始...");
        EXPECT_EQ(ResultSummary(view.statuses[i][1]), "完成") << view.statuses[i][1];
        EXPECT_FALSE(logic.Items()[i].Failed());
    }
    // BarValue is {Total, Complete}; the total bar moves once per finished file, from 1 of 3 to 3
    // of 3.
    EXPECT_EQ(view.totalBars, (std::vector<BarValue>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(logic.SingleBar(), (BarValue{300000, 300000}));
    // An encrypted copy is named with _加密 before the extension, or at the end when there is none.
    for (const char* name : {"one_加密.txt", "two_加密.bin", "three_加密"}) {
        EXPECT_TRUE(testing_support::PathExists(Path(name))) << name;
    }
}

// The window's handle is the design's MainWindowHandle, yet only a job whose host
// names the window posts to it: a job that names none posts nowhere.
TEST_F(WindowLogicTest, AJobThatNamesNoWindowPostsNowhere) {
    Open({});
    ASSERT_EQ(MainWindowHandle.load(), queue.Handle());
    int posted = 0;
    // Counts posts on the worker's side, before anything is queued.
    queue.onPost = [&](const PostedMessage&) { ++posted; };
    WriteFileBytes(Path("alone.txt"), PatternBytes(300000));
    // A job built directly, encrypting at grade 9, with nothing naming a window.
    GUARD_FILE job;
    job.FileName = Path("alone.txt");
    job.Operation = OP_ENCRYPT;
    job.Grade = 9;
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    // Nothing was posted, although MainWindowHandle is set.
    EXPECT_EQ(posted, 0);
}

TEST_F(WindowLogicTest, EmptyListShowsNoFilesAndEndsAtOnce) {
    Open({});
    RunBatch();
    // With no files the total is 0 of 0, and running still goes on and then off.
    EXPECT_EQ(logic.TotalBar(), (BarValue{0, 0}));
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
}

TEST_F(WindowLogicTest, RefusedFilesGetTheirTimeAndAreMarkedFailed) {
    WriteFileBytes(Path("plain.txt"), "plain text");
    WriteFileBytes(Path("ok.txt"), "text");
    Open({"DECRYPT", Path("plain.txt"), Path("missing.txt")});
    logic.AddFiles({Path("ok.txt")});  // 加密, the default operation
    RunBatch();
    // The plain file and the missing one fail decryption with the same refusal; the added file is
    // encrypted and done.
    const std::vector<std::string> summaries = {"文件不是加密文件,无法进行解密操作!",
                                                "文件不是加密文件,无法进行解密操作!", "完成"};
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const ListItem& item = logic.Items()[i];
        EXPECT_EQ(ResultSummary(StatusText(item)), summaries[i]) << StatusText(item);
        // Only the first two, i < 2, are marked failed.
        EXPECT_EQ(item.Failed(), i < 2) << StatusText(item);
    }
    // A change of language shows the finished rows again in the new one, each with
    // its own time, and back.
    const std::string done = StatusText(logic.Items()[2]);
    // UseLanguage changes how StatusText renders the stored results, with no new batch.
    platform::UseLanguage(platform::Language::English);
    const std::regex english("^(.*) ---took (\\d+\\.\\d{3}) s$");
    const std::vector<std::string> englishSummaries = {
        "The file is not a protected file and can't be decrypted!",
        "The file is not a protected file and can't be decrypted!", "Done"};
    for (std::size_t i = 0; i < englishSummaries.size(); ++i) {
        const std::string status = StatusText(logic.Items()[i]);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(status, parts, english)) << status;
        EXPECT_EQ(parts[1].str(), englishSummaries[i]);
        // Only the done item's Chinese text was kept, so only its time is compared.
        if (i == 2) {
            // Joined step by step: GCC 12 warns falsely on " " + a temporary string.
            std::string seconds(" ");
            seconds += parts[2].str();
            seconds += " 秒";
            EXPECT_NE(done.find(seconds), std::string::npos) << done;
        }
    }
    platform::UseLanguage(platform::Language::Chinese);
    // Back in Chinese, the done item's text is exactly what it was.
    EXPECT_EQ(StatusText(logic.Items()[2]), done);
}

// The worker waits on its own thread, before it reads the settings for the second
// file, until the window has taken in the first result: the grade set then is the
// one the second file gets, whatever the timing.
TEST_F(WindowLogicTest, GradeSetDuringABatchAppliesToFilesNotYetStarted) {
    WriteFileBytes(Path("first.txt"), PatternBytes(1000));
    WriteFileBytes(Path("second.txt"), PatternBytes(1000));
    Open({"ENCRYPT", Path("first.txt"), Path("second.txt")});
    std::mutex lock;
    std::condition_variable changed;
    bool gradeSet = false;
    // Runs on the worker's thread: the start of item 1 is held until the test's thread has set the
    // new grade.
    queue.onPost = [&](const PostedMessage& posted) {
        if (posted.message == WM_ITEM_STARTED && posted.wparam == 1) {
            std::unique_lock hold(lock);
            changed.wait(hold, [&] { return gradeSet; });
        }
    };
    view.onItemChanged = [&](std::size_t index) {
        // Fires when item 0's finished status arrives, before item 1 is let start.
        if (index == 0 && logic.Items()[0].State == ItemState::Finished) {
            // The first file keeps 9, the grade it started with; only the held second file gets
            // 15.
            logic.SetGrade(15);
            const std::lock_guard guard(lock);
            gradeSet = true;
            changed.notify_all();
        }
    };
    RunBatch();
    for (const auto& [name, grade] :
         {std::pair{"first_加密.txt", 9}, std::pair{"second_加密.txt", 15}}) {
        GUARD_FILE reader;
        reader.FileName = Path(name);
        // ReadFileHead fills Head from the written file's header.
        ASSERT_TRUE(reader.ReadFileHead()) << name;
        EXPECT_EQ(reader.Head.Grade, grade) << name;
    }
}

TEST_F(WindowLogicTest, PasswordIsUsedOnlyWhileItsBoxIsChecked) {
    WriteFileBytes(Path("a.txt"), "a");
    WriteFileBytes(Path("b.txt"), "b");
    Open({"ENCRYPT", Path("a.txt")});
    EXPECT_FALSE(logic.PasswordFieldEnabled());
    logic.SetUsePassword(true);
    EXPECT_TRUE(logic.PasswordFieldEnabled());
    logic.SetPassword(platform::Secret(std::string("密码")));
    RunBatch();
    // Adding b drops a, which has finished.
    logic.AddFiles({Path("b.txt")});
    // The text stays in the field, but an unchecked box means no password.
    logic.SetUsePassword(false);
    EXPECT_FALSE(logic.PasswordFieldEnabled());
    RunBatch();
    // UsePassword in each header: 1 for a, 0 for b.
    for (const auto& [name, used] : {std::pair{"a_加密.txt", 1}, std::pair{"b_加密.txt", 0}}) {
        GUARD_FILE reader;
        reader.FileName = Path(name);
        ASSERT_TRUE(reader.ReadFileHead()) << name;
        EXPECT_EQ(reader.Head.UsePassword, used) << name;
    }
}

// The worker is held at its first block until the close has been asked for.
TEST_F(WindowLogicTest, ClosingDuringABatchStopsItLeavesTheSourceAndClosesAfterwards) {
    // Five blocks, so the worker posts progress and can be stopped mid-file.
    const std::string source = PatternBytes(5 * BLOCK_SIZE);
    WriteFileBytes(Path("big.bin"), source);
    WriteFileBytes(Path("small.txt"), "small");
    Open({"ENCRYPT", Path("big.bin"), Path("small.txt")});
    // With replace on, a finished job would replace big.bin; the checks below show that a stopped
    // job leaves it as it was.
    logic.SetReplace(true);
    std::mutex lock;
    std::condition_variable asked;
    bool closeAsked = false;
    // Holds the worker at its first progress message, after item 0 has started, until the close
    // has been asked for.
    queue.onPost = [&](const PostedMessage& posted) {
        if (posted.message == WM_FILE_PROGRESS) {
            std::unique_lock hold(lock);
            asked.wait(hold, [&] { return closeAsked; });
        }
    };
    logic.Start();
    // Messages are handled only until item 0 shows started, so the close arrives mid-file.
    while (logic.Items()[0].State != ItemState::Started) {
        const auto next = queue.Next();
        ASSERT_TRUE(next.has_value());
        logic.Receive(next->message, next->wparam, next->lparam);
    }
    // While the batch runs, closing is put off until it ends.
    EXPECT_EQ(logic.RequestClose(), MainWindowLogic::CloseAnswer::AfterBatch);
    {
        const std::lock_guard guard(lock);
        closeAsked = true;
    }
    asked.notify_all();
    EXPECT_EQ(view.closes, 0);
    while (logic.Running()) {
        const auto next = queue.Next();
        ASSERT_TRUE(next.has_value());
        logic.Receive(next->message, next->wparam, next->lparam);
    }
    // The end of the batch closes the window once, as asked.
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(logic.RequestClose(), MainWindowLogic::CloseAnswer::Close);
    // Item 0 stopped, item 1 never started, and no output is left beside the two sources.
    EXPECT_EQ(logic.Items()[0].End, JobEnd::Stopped);
    EXPECT_EQ(logic.Items()[1].State, ItemState::Waiting);
    EXPECT_EQ(testing_support::ReadFileBytes(Path("big.bin")), source);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"big.bin", "small.txt"}));
}

TEST_F(WindowLogicTest, BarsChangeOnlyWhenTheValueTheyShowChanges) {
    Open({});
    // A 1 GiB file, one message per block.
    const std::int64_t size = std::int64_t{1} << 30;
    logic.Receive(WM_FILE_BEGIN, size, 0);
    // Steps of BLOCK_SIZE stop short of size; the final message below brings progress to the whole
    // file.
    for (std::int64_t done = 0; done < size; done += static_cast<std::int64_t>(BLOCK_SIZE)) {
        logic.Receive(WM_FILE_PROGRESS, done, 0);
    }
    logic.Receive(WM_FILE_PROGRESS, size, 0);
    // Exactly 100 changes, one per whole percent from 1 to 100: the first begin and the progress
    // of 0 leave the bar at 0%, as it already was, so neither is recorded.
    ASSERT_EQ(view.singleBars.size(), 100U);
    for (std::size_t i = 0; i < view.singleBars.size(); ++i) {
        EXPECT_EQ(view.singleBars[i].Percent(), static_cast<int>(i) + 1);
    }
    // The same file again: its bar starts empty.
    logic.Receive(WM_FILE_BEGIN, size, 0);
    // Back to 0% after 100%, so this begin counts as a change.
    EXPECT_EQ(view.singleBars.back().Percent(), 0);
}

// The whole percent is rounded down (3 of 6 GiB - 1 gives 99), 0 when the total is 0, and capped
// at 100 when complete passes total (20 of 10). The maximum int64 case shows the calculation does
// not overflow.
TEST(BarValue, ShowsTheWholePercentDone) {
    const std::int64_t sixGiB = std::int64_t{6} << 30;
    const std::pair<BarValue, int> cases[] = {
        {{0, 0}, 0},
        {{0, 5}, 0},  // a begin of 0 with no progress after it
        {{100, 0}, 0},
        {{3, 1}, 33},
        {{3, 3}, 100},
        {{sixGiB, sixGiB / 2}, 50},
        {{sixGiB, sixGiB - 1}, 99},
        {{10, 20}, 100},
        {{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()}, 100},
    };
    for (const auto& [bar, percent] : cases) {
        EXPECT_EQ(bar.Percent(), percent) << bar.Complete << " of " << bar.Total;
    }
}

TEST(PasswordRule, TakesWhatFitsTheHeaderAndSaysWhyNot) {
    // The limit is 20 bytes in CP936, where each of these Chinese characters takes two: ten fit,
    // eleven do not; a character outside CP936 is refused for that reason alone.
    const std::pair<std::string, PasswordFault> cases[] = {
        {std::string(20, 'a'), PasswordFault::None},
        {std::string(21, 'a'), PasswordFault::TooLong},
        {"密码密码密码密码密码", PasswordFault::None},  // 20 CP936 bytes
        {"密码密码密码密码密码密", PasswordFault::TooLong},
        {"ab\xF0\x9F\x98\x80", PasswordFault::NotCp936},
        {"", PasswordFault::Empty},
    };
    for (const auto& [typed, fault] : cases) {
        EXPECT_EQ(PasswordFieldFault(typed), fault) << typed;
    }
    EXPECT_NE(PasswordRefusalText(PasswordFault::TooLong).find("最多 20 字节"), std::string::npos);
    EXPECT_NE(PasswordRefusalText(PasswordFault::NotCp936).find("不在 GBK 字符集中"),
              std::string::npos);
    // No fault and an empty field both give no refusal text.
    EXPECT_EQ(PasswordRefusalText(PasswordFault::None), "");
    EXPECT_EQ(PasswordRefusalText(PasswordFault::Empty), "");
    // In English the rule is explained: the bytes of GBK, and what it cannot write.
    platform::UseLanguage(platform::Language::English);
    EXPECT_NE(PasswordRefusalText(PasswordFault::TooLong).find("at most 20 bytes in GBK"),
              std::string::npos);
    EXPECT_NE(PasswordRefusalText(PasswordFault::NotCp936).find("not ñ, ç or emoji"),
              std::string::npos);
    // Back to Chinese for the tests that follow.
    platform::UseLanguage(platform::Language::Chinese);
}

TEST(HelpCall, TheHelpFileBesideTheProgramWithItsParameter) {
    const HelpCall call = HelpCallFor("/opt/quorvel");
    // Joined with the system's separator: a Windows viewer shows the path it gets.
    EXPECT_EQ(call.File, testing_support::kOnWindows ? "/opt/quorvel\\VORNAL_HELP.CHM"
                                                     : "/opt/quorvel/VORNAL_HELP.CHM");
    EXPECT_EQ(call.Parameter, "1");
    EXPECT_EQ(call.Directory, "/opt/quorvel");
    // A root directory gives no doubled separator.
    EXPECT_EQ(HelpCallFor("/").File, "/VORNAL_HELP.CHM");
    // Each language its own pages; the C locale the Chinese ones.
    const std::pair<platform::Language, const char*> files[] = {
        {platform::Language::English, "/VORNAL_HELP_EN.CHM"},
        {platform::Language::TraditionalChinese, "/VORNAL_HELP_TW.CHM"},
        {platform::Language::Original, "/VORNAL_HELP.CHM"},
        {platform::Language::Chinese, "/VORNAL_HELP.CHM"}};
    for (const auto& [language, file] : files) {
        // The file follows the language in use; Original uses the Chinese pages, and the last pair
        // leaves Chinese in use for later tests.
        platform::UseLanguage(language);
        EXPECT_EQ(HelpCallFor("/").File, file) << language.Code;
    }
}

TEST(WindowTexts, WarningsNameWhatAndWhy) {
    const std::string reason = platform::ErrorText(EACCES);
    // A heading, then each folder on its own line as path, full-width colon and reason.
    EXPECT_EQ(UnreadableFoldersText({{"/a", EACCES}, {"/b", EACCES}}),
              "以下文件夹无法读取，其中的文件没有加入列表：\n/a：" + reason + "\n/b：" + reason);
    EXPECT_EQ(GradeText(9), "加密等级 9");
}

// Only finished items count; one that did not end done is a failure, whatever
// its text says.
TEST(WindowTexts, TheBatchsEndAndTheSessionsWaitCountFiles) {
    // items[4] stays unfinished and is not counted either way.
    std::vector<ListItem> items(5);
    items[0].State = ItemState::Finished;
    items[0].End = JobEnd::Done;
    items[1].State = ItemState::Finished;
    items[1].End = JobEnd::Done;
    items[2].State = ItemState::Finished;
    items[2].End = JobEnd::NotDone;
    items[3].State = ItemState::Finished;
    items[3].End = JobEnd::Stopped;
    // 2 done; NotDone and Stopped both count as failures.
    EXPECT_EQ(BatchEndText(items), "已完成 2 个文件,失败 2 个");
    EXPECT_EQ(BatchEndText({}), "已完成 0 个文件,失败 0 个");
    EXPECT_EQ(BatchRunningText(12), "正在处理 12 个文件");
}

#ifndef _WIN32
// A settings file that is no settings file is not read: a FIFO is never waited
// for, a link to /dev/zero never read without end, a huge file never held. The
// window says so on standard error, starts in the desktop's language, and a
// language chosen then leaves the file as it is.
struct UnusableSettingsCase {
    const char* name;
    std::function<void(const std::string&)> make;
    // The reason expected inside the line printed to standard error.
    const char* reason;
};

class UnusableSettingsTest : public testing_support::ScratchDirTest,
                             public testing::WithParamInterface<UnusableSettingsCase> {
  protected:
    // Points XDG_CONFIG_HOME into the scratch folder, remembering any earlier value so that
    // TearDown can restore it, or unset the variable if there was none.
    void SetUp() override {
        ScratchDirTest::SetUp();
        if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
            savedConfig_ = config;
        }
        ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    }
    void TearDown() override {
        if (savedConfig_) {
            ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        ScratchDirTest::TearDown();
    }

    // Empty when XDG_CONFIG_HOME was not set before the test.
    std::optional<std::string> savedConfig_;
};

TEST_P(UnusableSettingsTest, SettingsThatAreNoFileAreNeitherReadNorReplaced) {
    const std::string settings = Path("config/quorvel/settings");
    std::filesystem::create_directories(Path("config/quorvel"));
    GetParam().make(settings);
    struct stat before {};
    ASSERT_EQ(::lstat(settings.c_str(), &before), 0);

    EXPECT_EQ(IgnoredSettingsLine(),
              std::optional<std::string>("quorvel: the settings file " + settings +
                                         " is not read (" + GetParam().reason +
                                         "); the window starts in the desktop's language"));
    // An unusable file reads as System.
    EXPECT_EQ(SavedLanguageChoice(), LanguageChoice::System);
    // Saving fails with a nonzero result rather than replacing the file.
    EXPECT_NE(SaveLanguageChoice(LanguageChoice::English), 0);
    EXPECT_EQ(SavedLanguageChoice(), LanguageChoice::System);
    struct stat after {};
    ASSERT_EQ(::lstat(settings.c_str(), &after), 0);
    // Inode, mode and size unchanged: the file was neither replaced nor written.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableSettingsTest,
    testing::Values(
        UnusableSettingsCase{
            "fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            "it is not a regular file"},
        UnusableSettingsCase{
            "link_to_dev_zero",
            [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
            "it is not a regular file"},
        UnusableSettingsCase{"huge_file",
                             [](const std::string& path) {
                                 // A valid line, then padded with zeros to 1 GiB by resize_file.
                                 testing_support::WriteFileBytes(path, "language=en\n");
                                 std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
                             },
                             "it is too large for a settings file"},
        UnusableSettingsCase{
            "folder", [](const std::string& path) { std::filesystem::create_directory(path); },
            "it is a folder"}),
    [](const testing::TestParamInfo<UnusableSettingsCase>& row) {
        // The kind becomes the test's name.
        return std::string(row.param.name);
    });

#endif

}  // namespace
