// Shared fixtures: a scratch directory and the trace log pointed into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/MessageRecorder.h"

namespace testing_support {

// Tests that mean something else on Windows say so with this.
#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

// The program's UTF-8 path text as a path of the file system (on Windows, UTF-16).
std::filesystem::path FsPath(const std::string& path);
// A file system path as the program's UTF-8 text.
std::string Utf8(const std::filesystem::path& path);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// Bytes 0..n-1 of a repeating, non-trivial pattern.
std::string PatternBytes(std::size_t size);

// A TEST_P row's name made from a case's description: its letters and digits, and
// '_' for anything else, so `ctest -R` and --gtest_filter can pick the row alone.
std::string RowName(std::string_view description);

// Names the rows of INSTANTIATE_TEST_SUITE_P over cases that carry a `name`.
struct NamedRow {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& row) const {
        return RowName(row.param.name);
    }
};

// The message lines (the middle line of each three-line entry) of a trace log.
std::vector<std::string> LogMessages(const std::string& logPath);

// The summary of an item's result text "SUMMARY ---耗时 N.NNN 秒"; nothing when
// the text does not end in such a time.
std::optional<std::string> ResultSummary(const std::string& text);

// What the header probe logs for a file that is not a protected file.
inline constexpr char kProbeMiss[] = "The file message is error!";

// File names in `dir`, sorted.
std::vector<std::string> NamesIn(const std::string& dir);

// A fresh directory per test, removed afterwards, with TraceLog writing to
// "trace.log" inside it, and a desktop trash of its own: XDG_DATA_HOME points
// beside it for the test and every program it starts (the Windows tests' stand-in
// Recycle Bin keeps the same layout there).
class ScratchDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // $XDG_DATA_HOME/Trash of this test; made only once something goes there.
    std::string TrashFolder() const { return dataHome_ + "/Trash"; }
    // The names in the trash's files/ folder, sorted; none while it has none.
    std::vector<std::string> TrashedNames() const;

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // File names in the directory, sorted, the trace log left out.
    std::vector<std::string> Listing() const;
    std::vector<std::string> LogMessages() const;
    // The log's messages written since the last call, or since the test began.
    std::vector<std::string> NewLog();

    std::string dir_;
    std::string dataHome_;
    std::size_t logSeen_ = 0;
};

// A scratch directory and a recorder for the progress messages of the jobs
// whose ProgressWindow is recorder_.Handle().
class ProgressRecordingTest : public ScratchDirTest {
  protected:
    MessageRecorder recorder_;
};

}  // namespace testing_support
