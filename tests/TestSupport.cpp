/*
 * Shared helpers for the tests: byte-exact file reading and writing, a fixed byte pattern, and
 * parsing of the trace log into messages. ScratchDirTest gives each test a fresh temporary
 * directory with the trace log opened inside it, and removes that directory afterwards.
 * ProgressRecordingTest builds on it and points MainWindowHandle at its recorder for the test's
 * lifetime.
 */
#include "tests/TestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Encrypt_file.h"
#include "log/Log.h"

namespace fs = std::filesystem;

namespace testing_support {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the stream starts failed, the iterators compare equal at once
    // and the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Because ASSERT_TRUE sits in a void helper, a failure ends only this helper, not the calling
    // test.
    ASSERT_TRUE(out.good()) << path;
}

bool PathExists(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as existing; a path
    // that cannot be examined yields false.
    return fs::exists(fs::symlink_status(path, error));
}

std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term keeps the sequence from repeating every 256 bytes. For example, i = 1
        // gives 7, and i = 251 gives (1757 + 1) & 0xFF = 222.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

std::vector<std::string> LogMessages(const std::string& logPath) {
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::vector<std::string> messages;
    // The log is read as three-line records, keeping the middle line of each (indexes 1, 4, 7,
    // ...). Seven lines give two messages, and a trailing record with only one line is skipped.
    for (std::size_t i = 1; i < lines.size(); i += 3) {
        messages.push_back(lines[i]);
    }
    return messages;
}

void ScratchDirTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place in the string's buffer, so pattern holds the real
    // directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::string error;
    ASSERT_TRUE(TraceLog.Open(Path("trace.log"), error)) << error;
}

void ScratchDirTest::TearDown() {
    std::string error;
    // Later tests must not write into a removed directory.
    TraceLog.Open("/dev/null", error);
    std::error_code ignored;
    // Owner rights on the directory itself are restored so remove_all can enter it; errors are
    // ignored on purpose.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
}

std::vector<std::string> ScratchDirTest::Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name != "trace.log") {
            names.push_back(name);
        }
    }
    // Sorted so tests compare listings regardless of directory order.
    std::sort(names.begin(), names.end());
    return names;
}

void ProgressRecordingTest::SetUp() {
    ScratchDirTest::SetUp();
    MainWindowHandle = recorder_.Handle();
}

void ProgressRecordingTest::TearDown() {
    // Cleared before the base TearDown, in the reverse order of SetUp.
    MainWindowHandle = 0;
    ScratchDirTest::TearDown();
}

std::vector<std::string> ScratchDirTest::LogMessages() const {
    return testing_support::LogMessages(dir_ + "/trace.log");
}

}  // namespace testing_support
