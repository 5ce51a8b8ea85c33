/*
 * Helpers the tests share: paths kept as UTF-8 bytes through std::u8string, whole-file reads and
 * writes, and a trace-log reader. ScratchDirTest gives each test a fresh private folder in the
 * temp directory, points XDG_DATA_HOME at a folder beside it and opens the trace log inside.
 * TearDown sends the log to the null device before removing both folders. NewLog hands out only
 * the log messages added since its last call.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <random>
#include <regex>

#include "log/Log.h"

namespace fs = std::filesystem;

namespace testing_support {

// The bytes go in unchanged as char8_t, so a name is not converted through the locale.
fs::path FsPath(const std::string& path) {
    const auto* text = reinterpret_cast<const char8_t*>(path.data());
    return fs::path(std::u8string(text, text + path.size()));
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    // A file that cannot be opened reads as empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE returns from this helper only; the calling test goes on.
    ASSERT_TRUE(out.good()) << path;
}

bool PathExists(const std::string& path) {
    std::error_code error;
    // symlink_status, so a dangling link counts as existing; an error reads as absent.
    return fs::exists(fs::symlink_status(FsPath(path), error));
}

std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // i = 251 gives (1757 + 1) & 0xFF = 0xDE; the i/251 term keeps the pattern from repeating
        // every 256 bytes.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

std::string RowName(std::string_view description) {
    std::string name(description);
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

std::vector<std::string> LogMessages(const std::string& logPath) {
    std::ifstream in(FsPath(logPath));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::vector<std::string> messages;
    for (std::size_t i = 1; i < lines.size(); i += 3) {
        messages.push_back(lines[i]);
    }
    return messages;
}

namespace {

// putenv keeps the text it is given: each one lives as long as the process.
void SetEnvironment(const std::string& name, const std::string& value) {
    // A list, since its elements never move when it grows, so each pointer putenv holds stays
    // valid.
    static std::list<std::string> settings;
    settings.push_back(name + "=" + value);
    ::putenv(settings.back().data());
}

}  // namespace

void ScratchDirTest::SetUp() {
    // A name nobody else holds: create_directory fails on an existing one.
    std::random_device seed;
    std::mt19937_64 random(seed());
    fs::path dir;
    do {
        dir = fs::temp_directory_path() / ("quorvel-test-" + std::to_string(random()));
    } while (!fs::create_directory(dir));
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    dir_ = Utf8(dir);
    // Beside the directory, so its listing stays the test's files.
    dataHome_ = dir_ + "-data";
    SetEnvironment("XDG_DATA_HOME", dataHome_);
    std::string error;
    ASSERT_TRUE(TraceLog.Open(Path("trace.log"), error)) << error;
}

void ScratchDirTest::TearDown() {
    std::string error;
    // Later tests must not write into a removed directory.
    TraceLog.Open(kOnWindows ? "NUL" : "/dev/null", error);
    std::error_code ignored;
    // Gives the owner access to the top folder again so remove_all can enter it; errors are
    // ignored.
    fs::permissions(FsPath(dir_), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FsPath(dir_), ignored);
    fs::remove_all(FsPath(dataHome_), ignored);
}

std::vector<std::string> ScratchDirTest::TrashedNames() const {
    std::error_code error;
    return fs::is_directory(FsPath(TrashFolder() + "/files"), error)
               ? NamesIn(TrashFolder() + "/files")
               : std::vector<std::string>{};
}

std::optional<std::string> ResultSummary(const std::string& text) {
    // "done ---耗时 1.250 秒" gives "done"; the time needs exactly three decimals.
    static const std::regex result(R"(^(.*) ---耗时 \d+\.\d{3} 秒$)");
    std::smatch parts;
    if (!std::regex_match(text, parts, result)) {
        return std::nullopt;
    }
    return parts[1].str();
}

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FsPath(dir))) {
        names.push_back(Utf8(entry.path().filename()));
    }
    // Sorted so tests do not depend on the directory's order; a missing dir throws.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ScratchDirTest::Listing() const {
    std::vector<std::string> names = NamesIn(dir_);
    std::erase(names, "trace.log");
    return names;
}

std::vector<std::string> ScratchDirTest::NewLog() {
    const auto log = LogMessages();
    // With 5 messages and then 7, the first call returns 5 and the second the last 2.
    std::vector<std::string> fresh(log.begin() + static_cast<std::ptrdiff_t>(logSeen_), log.end());
    logSeen_ = log.size();
    return fresh;
}

std::vector<std::string> ScratchDirTest::LogMessages() const {
    return testing_support::LogMessages(dir_ + "/trace.log");
}

}  // namespace testing_support
