// quorvel-cli's ways to name many files: folders with -R, and lists with
// --files-from, one name a line or NUL-separated with -0.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/FileList.h"
#include "tests/support/CliRun.h"
#include "tests/support/FolderTree.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CliTest;
using testing_support::FilesOfFolderTree;
using testing_support::PathExists;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::WriteFileBytes;

// Feeds each list to a NameSplitter in pieces of every size, from one byte up to one past the
// list's length, so a name or separator split across Feed calls must still come out whole and in
// order. The largest size feeds the whole list in one call. An empty list gets no Feed at all,
// only Finish, and must yield no names.
TEST(NameSplitterTest, NamesComeOutWholeHoweverTheBytesArrive) {
    // One row: name labels the trace, list is the raw bytes, separator is the byte that ends a
    // name, and names are the names expected in order.
    struct Case {
        const char* name;
        std::string list;
        char separator;
        std::vector<std::string> names;
    };
    // The NUL row is built with an explicit length of 15, because a plain literal would end at its
    // first NUL. Blank lines give no name, while blanks and tabs inside a line stay part of the
    // name.
    const std::vector<Case> cases = {
        {"lines", "one\ntwo\n", '\n', {"one", "two"}},
        {"no line end after the last", "one\ntwo", '\n', {"one", "two"}},
        {"blank lines are skipped", "\none\n\n\ntwo\n", '\n', {"one", "two"}},
        {"blanks and tabs belong to names", " one \tx\n", '\n', {" one \tx"}},
        {"NUL-separated names may hold line ends",
         std::string("line\nbreak\0two\0", 15),
         '\0',
         {"line\nbreak", "two"}},
        {"an empty list has no names", "", '\n', {}},
    };
    for (const auto& test : cases) {
        // Every piece size, down to single bytes.
        for (std::size_t piece = 1; piece <= test.list.size() + 1; ++piece) {
            SCOPED_TRACE(std::string(test.name) + ", pieces of " + std::to_string(piece));
            // A fresh splitter for every split, so a partial name left from one run cannot leak
            // into the next.
            cli::NameSplitter splitter(test.separator);
            std::vector<std::string> names;
            // The last piece may be shorter. For "one\ntwo\n" with piece 3, the calls get "one",
            // "\ntw" and "o\n", and substr clamps the last one at the end.
            for (std::size_t at = 0; at < test.list.size(); at += piece) {
                // Feed appends every name it completes to the shared vector.
                splitter.Feed(std::string_view(test.list).substr(at, piece), names);
            }
            // Finish hands over a trailing name with no separator after it; without it the "no
            // line end after the last" row would lose "two".
            splitter.Finish(names);
            EXPECT_EQ(names, test.names);
        }
    }
}

// Before CliTest's own TearDown, calls UnlockFolderTree on both roots the test below builds. The
// with-R tree holds a folder the program can't read, as the expected 'with-R/locked' error shows.
class CliFolderTest : public CliTest {
  protected:
    void TearDown() override {
        for (const char* root : {"with-R", "without-R"}) {
            testing_support::UnlockFolderTree(Work(root));
        }
        CliTest::TearDown();
    }
};

// With -R a folder stands for the files FilesOfFolderTree lists, each encrypted beside itself, and
// the unreadable subfolder is reported. Without -R the folder is a single item that fails. Both
// runs exit 1.
TEST_F(CliFolderTest, RecursiveFolderStandsForItsFilesAndPlainFolderIsRefused) {
    heldToFilePermissions_ = true;
    struct Case {
        const char* root;
        std::vector<std::string> options;
        std::vector<std::string> processed;
        std::string err;
    };
    // err is compared as a prefix only, so the without-R row checks just the start of a message
    // that goes on.
    const std::vector<Case> cases = {
        {"with-R",
         {"-R"},
         FilesOfFolderTree("with-R"),
         "quorvel-cli: can't read the folder 'with-R/locked': Permission denied\n"
         "quorvel-cli: 1 folders could not be read; their files were left out\n"},
        {"without-R", {}, {}, "quorvel-cli: 1 of 1 files not done; the trace log"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.root);
        ASSERT_TRUE(testing_support::MakeFolderTree(Work(test.root)));
        std::vector<std::string> args = {"encrypt", "-q"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        args.push_back(test.root);
        const RunResult run = Cli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.substr(0, test.err.size()), test.err);
        const auto lines = ResultLines(run.out);
        // No processed files means the folder was the one item. It gets a single line starting
        // with "without-R: " that is not the done line.
        if (test.processed.empty()) {
            ASSERT_EQ(lines.size(), 1U);
            EXPECT_TRUE(lines[0].starts_with(std::string(test.root) + ": "));
            EXPECT_NE(lines[0], std::string(test.root) + ": 完成");
        } else {
            // Expected lines follow FilesOfFolderTree's order, each one done, each with its _加密
            // result beside the file.
            std::vector<std::string> expected;
            for (const auto& file : test.processed) {
                expected.push_back(file + ": 完成");
                EXPECT_TRUE(PathExists(Work(file + "_加密"))) << file;
            }
            EXPECT_EQ(lines, expected);
        }
        // Nothing was made beside the links' targets or the FIFO.
        EXPECT_FALSE(PathExists(Work(std::string(test.root) + "-outside/o_加密")));
        EXPECT_FALSE(PathExists(Work(std::string(test.root) + "/fifo_加密")));
    }
}

// Names from --files-from come after those on the command line, blank lines give nothing, and a CR
// before the line end is dropped unless only the CR-ending name exists. In result lines, control
// characters are shown escaped, so a name holding a line end prints as "line\\nend".
TEST_F(CliTest, FilesFromReadsLineAndNulLists) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string list;  // into "names.list", or standard input for "-"
        std::vector<std::string> files;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a list file after the FILEs",
         {"first", "--files-from", "names.list"},
         "second\n\nthird",
         {"first", "second", "third"},
         {"first: 完成", "second: 完成", "third: 完成"}},
        {"standard input",
         {"--files-from", "-"},
         "fourth\nfifth\n",
         {"fourth", "fifth"},
         {"fourth: 完成", "fifth: 完成"}},
        {"NUL-separated, a name with a line end",
         {"-0", "--files-from=-"},
         std::string("line\nend\0sixth\0", 15),
         {"line\nend", "sixth"},
         {"line\\nend: 完成", "sixth: 完成"}},
        {"CRLF lines", {"--files-from", "-"}, "seventh\r\n\r\n", {"seventh"}, {"seventh: 完成"}},
        {"a CRLF line naming a file whose name ends in CR",
         {"--files-from", "-"},
         "eighth\r\n",
         {"eighth\r"},
         {"eighth\\r: 完成"}},
        // The list is the command's input, never an item: not under -R, not
        // listed in itself.
        {"a list inside the folder of -R",
         {"-R", "listed", "--files-from", "listed/names.list"},
         "ninth\n",
         {"listed/tenth", "ninth"},
         {"listed/tenth: 完成", "ninth: 完成"}},
        {"a list that names itself",
         {"--files-from", "listed/names.list"},
         "eleventh\n./listed/names.list\n",
         {"eleventh"},
         {"eleventh: 完成"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Made for every row, so the -R and self-naming rows find their folder; create_directories
        // does not fail when the folder is already there.
        std::filesystem::create_directories(testing_support::FsPath(Work("listed")));
        for (const auto& file : test.files) {
            WriteFileBytes(Work(file), "bytes of " + file);
        }
        std::vector<std::string> args = {"encrypt", "-q"};
        args.insert(args.end(), test.args.begin(), test.args.end());
        // The list comes from standard input when the last argument is "-" or "--files-from=-".
        // Otherwise the last argument is the list's path, and the list bytes are written there,
        // e.g. "names.list" in the first row.
        const bool fromStandardInput =
            test.args.back() == "-" || test.args.back() == "--files-from=-";
        if (!fromStandardInput) {
            WriteFileBytes(Work(test.args.back()), test.list);
        }
        // The second argument becomes the program's standard input; rows that read a list file get
        // none.
        const RunResult run = Cli(args, fromStandardInput ? test.list : "");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ResultLines(run.out), test.lines);
        for (const auto& file : test.files) {
            EXPECT_TRUE(PathExists(Work(file + "_加密"))) << file;
        }
        // Had the list been taken as an item, names_加密.list would exist; its absence shows the
        // list stays out of the batch under -R and when it names itself.
        EXPECT_FALSE(PathExists(Work("listed/names_加密.list")));
    }
}

// Each problem stops the run before any file is touched: nothing on standard output, and the
// directory still holds exactly the two files, so no trace log or result was made either.
TEST_F(CliTest, FileListProblemsTouchNoFile) {
    WriteFileBytes(Work("kept"), "kept bytes");
    // With both "kept" and "kept\r" present, the list line "kept\r\n" could mean either, which the
    // last row relies on.
    WriteFileBytes(Work("kept\r"), "a name that ends in CR");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string err;
    };
    // Usage problems exit 2. A list holding only blank lines exits 0 with just a note. Names in
    // messages show CR escaped as "\\r".
    const std::vector<Case> cases = {
        {{"--files-from", "missing.list"},
         "",
         2,
         "quorvel-cli: can't read the file list 'missing.list': No such file or directory\n"},
        {{"-0", "kept"}, "", 2, "quorvel-cli: option '-0' is for the list of '--files-from'\n"},
        {{"--files-from", "-", "--password-file", "-"},
         "kept\n",
         2,
         "quorvel-cli: the file list and the password cannot both come from standard input\n"},
        {{"--files-from", "-"}, "\n\n", 0, "quorvel-cli: no files to process\n"},
        // Either file may be meant: neither is guessed.
        {{"--files-from", "-"},
         "kept\r\n",
         2,
         "quorvel-cli: the list line 'kept\\r' is ambiguous: both 'kept\\r' and 'kept' exist\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.err);
        std::vector<std::string> args = {"encrypt"};
        args.insert(args.end(), test.args.begin(), test.args.end());
        const RunResult run = Cli(args, test.input);
        EXPECT_EQ(run.exitCode, test.exitCode);
        EXPECT_EQ(run.err.substr(0, test.err.size()), test.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(WorkListing(), (std::vector<std::string>{"kept", "kept\r"}));
    }
}

}  // namespace
