/*
 * Tests whole file jobs end to end. An outcome table runs each operation on each kind of source
 * and against each kind of thing already under the result's name, checking the return value,
 * Summary, log, directory listing and trash. Further parameterized suites check round trips at
 * block and chunk edges, the progress messages posted to a recording window, result naming,
 * in-place replacement, the kept permission bits, and one GUARD_FILE record reused across several
 * files. Expected texts carry "{path}", "{dir}" and "{where}" placeholders, which Expand fills
 * once each row knows its paths. Each row builds its files in the scratch directory before it runs
 * the job.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Encrypt_file.h"
#include "engine/ProgressMessages.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FsPath;
using testing_support::HeadText;
using testing_support::kOnWindows;
using testing_support::MakeJob;
using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::PlainHeadOf;
using testing_support::PostedMessage;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

class FileJobTest : public testing_support::ScratchDirTest {};

// "{path}" in an expected text stands for the source's path, "{dir}" for its
// directory, "{where}" for where the trash put a file.
std::string Expand(std::string text, const std::string& path, const std::string& where = "") {
    // The directory is everything before the last '/'. With no '/', rfind yields npos and substr
    // returns the whole path.
    const std::string dir = path.substr(0, path.rfind('/'));
    for (const auto& [key, value] :
         {std::pair{std::string("{path}"), path}, std::pair{std::string("{dir}"), dir},
          std::pair{std::string("{where}"), where}}) {
        // After each replacement the search resumes past the inserted value, so a value that
        // happens to contain a key is not expanded again. For example, "{dir}/f_加密.txt" with path
        // "/s/case/f.txt" becomes "/s/case/f_加密.txt".
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            text.replace(at, key.size(), value);
            at += value.size();
        }
    }
    return text;
}

// Missing writes no file at all. The protected kinds use grade 5, one of them with the password
// "abc".
enum class Source { Plain, Protected, ProtectedWithPassword, Missing };
// What already lies under the result's name: SameResult holds the very bytes
// the job writes.
enum class InTheWay { Nothing, PlainFile, ProtectedFile, Directory, SameResult };

// callDecrypt picks the method independently of operation, so rows can call a method with the
// wrong operation. files lists the names left in the case directory after the job.
struct OutcomeCase {
    const char* name;
    Source source;
    bool callDecrypt;
    std::int32_t operation;
    std::int32_t grade;
    std::int32_t usePassword;
    std::string password;
    bool ok;
    std::string summary;
    std::vector<std::string> log;
    std::vector<std::string> files;
    InTheWay inTheWay = InTheWay::Nothing;
};

std::vector<OutcomeCase> OutcomeCases() {
    using S = Source;
    // Across the rows, a plain source that is encrypted logs the probe miss first. Rows refused on
    // the operation, grade or password log no probe, because no file is opened. A plain file under
    // the result's name stops encryption, yet the same situation on decryption is treated as an
    // edited copy and goes to the trash.
    const std::string notProtected = "文件不是加密文件,无法进行解密操作!";
    const std::string probeMiss = testing_support::kProbeMiss;
    const std::string notEncrypted = "The action was stopped, because the file was not encrypt!";
    const std::string wrongPassword = "{path} 密码不正确,无法解密文件!";
    const std::vector<std::string> plainOnly = {"f.txt"};
    const std::vector<std::string> encrypted = {"f.txt", "f_加密.txt"};
    const std::vector<std::string> decrypted = {"f.txt", "f_解密.txt"};
    const std::string plainInTheWay = "目标文件 {dir}/f_加密.txt 已存在且不是加密文件,未做任何改动";
    // E and D name which method a row calls, so the column reads as a word.
    const bool E = false;
    const bool D = true;
    // clang-format off
    const std::vector<OutcomeCase> cases = {
        {"encrypt plain", S::Plain, E, OP_ENCRYPT, 9, 0, "", true, "完成", {probeMiss}, encrypted},
        {"encrypt plain with password", S::Plain, E, OP_ENCRYPT, 20, 1, "abc", true, "完成", {probeMiss}, encrypted},
        {"encrypt plain, password of 14 CP936 bytes in 21 UTF-8 bytes", S::Plain, E, OP_ENCRYPT, 9, 1, "一二三四五六七", true, "完成", {probeMiss}, encrypted},
        {"encrypt plain, unusable password not asked for", S::Plain, E, OP_ENCRYPT, 9, 0, "😀", true, "完成", {probeMiss}, encrypted},
        {"encrypt protected", S::Protected, E, OP_ENCRYPT, 9, 0, "", false, "文件已经加密,不需要重新进行加密!", {"文件已经加密!"}, plainOnly},
        {"encrypt missing", S::Missing, E, OP_ENCRYPT, 9, 0, "", false, "无法打开文件", {probeMiss, "{path} can't be opened: " + platform::ErrorText(ENOENT)}, {}},
        {"encrypt with operation 0", S::Plain, E, 0, 9, 0, "", false, "操作类型不正确", {"The action was stopped, because the status was not encrypt!"}, plainOnly},
        {"encrypt with operation decrypt", S::Plain, E, OP_DECRYPT, 9, 0, "", false, "操作类型不正确", {"The action was stopped, because the status was not encrypt!"}, plainOnly},
        {"encrypt at grade 0", S::Plain, E, OP_ENCRYPT, 0, 0, "", false, "加密等级必须在1到20之间", {"The grade 0 is outside 1 to 20!"}, plainOnly},
        {"encrypt at grade 21", S::Plain, E, OP_ENCRYPT, 21, 0, "", false, "加密等级必须在1到20之间", {"The grade 21 is outside 1 to 20!"}, plainOnly},
        {"encrypt, password of 21 bytes", S::Plain, E, OP_ENCRYPT, 9, 1, "abcdefghijklmnopqrstu", false, "密码超过20字节", {"{path} password is longer than 20 bytes!"}, plainOnly},
        {"encrypt, password of 22 CP936 bytes", S::Plain, E, OP_ENCRYPT, 9, 1, "一二三四五六七八九十一", false, "密码超过20字节", {"{path} password is longer than 20 bytes!"}, plainOnly},
        {"encrypt, password outside CP936", S::Plain, E, OP_ENCRYPT, 9, 1, "😀", false, "密码含有GBK编码无法表示的字符", {"{path} password can't be written in CP936!"}, plainOnly},
        {"encrypt, empty password", S::Plain, E, OP_ENCRYPT, 9, 1, "", false, "启用了密码,但密码为空", {"{path} password is empty!"}, plainOnly},
        {"encrypt, password of blanks only", S::Plain, E, OP_ENCRYPT, 9, 1, "  \t ", false, "启用了密码,但密码为空", {"{path} password is empty!"}, plainOnly},
        {"encrypt, a plain file under the result's name", S::Plain, E, OP_ENCRYPT, 9, 0, "", false, plainInTheWay, {probeMiss, "{dir}/f_加密.txt already exists and is not a protected file!"}, encrypted, InTheWay::PlainFile},
        {"encrypt, an older result or a colleague's protected file under the result's name", S::Plain, E, OP_ENCRYPT, 9, 0, "", true, "完成,原有的目标文件 {dir}/f_加密.txt 已移到回收站", {probeMiss, "{dir}/f_加密.txt was in the way and was moved to the trash: {where}"}, encrypted, InTheWay::ProtectedFile},
        {"encrypt, the same result under the result's name", S::Plain, E, OP_ENCRYPT, 9, 0, "", true, "完成", {probeMiss, "{dir}/f_加密.txt already holds the result and was kept"}, encrypted, InTheWay::SameResult},
        {"encrypt, a directory under the result's name", S::Plain, E, OP_ENCRYPT, 9, 0, "", false, "目标位置 {dir}/f_加密.txt 是文件夹,未做任何改动", {probeMiss, "{dir}/f_加密.txt is a directory in the way!"}, encrypted, InTheWay::Directory},
        {"decrypt protected", S::Protected, D, OP_DECRYPT, 9, 0, "", true, "完成", {}, decrypted},
        {"decrypt, an edited copy under the result's name", S::Protected, D, OP_DECRYPT, 9, 0, "", true, "完成,原有的目标文件 {dir}/f_解密.txt 已移到回收站", {"{dir}/f_解密.txt was in the way and was moved to the trash: {where}"}, decrypted, InTheWay::PlainFile},
        {"decrypt, the same result under the result's name", S::Protected, D, OP_DECRYPT, 9, 0, "", true, "完成", {"{dir}/f_解密.txt already holds the result and was kept"}, decrypted, InTheWay::SameResult},
        {"decrypt, a directory under the result's name", S::Protected, D, OP_DECRYPT, 9, 0, "", false, "目标位置 {dir}/f_解密.txt 是文件夹,未做任何改动", {"{dir}/f_解密.txt is a directory in the way!"}, decrypted, InTheWay::Directory},
        {"decrypt ignores the job's grade", S::Protected, D, OP_DECRYPT, 0, 0, "", true, "完成", {}, decrypted},
        {"decrypt password-less file, any password typed", S::Protected, D, OP_DECRYPT, 9, 1, "whatever", true, "完成", {}, decrypted},
        {"decrypt with the right password", S::ProtectedWithPassword, D, OP_DECRYPT, 9, 1, "abc", true, "完成", {}, decrypted},
        {"decrypt with a wrong password", S::ProtectedWithPassword, D, OP_DECRYPT, 9, 1, "abd", false, "密码不正确,无法解密文件", {wrongPassword}, plainOnly},
        {"decrypt, password differs in case", S::ProtectedWithPassword, D, OP_DECRYPT, 9, 1, "ABC", false, "密码不正确,无法解密文件", {wrongPassword}, plainOnly},
        {"decrypt, password asked for but empty", S::ProtectedWithPassword, D, OP_DECRYPT, 9, 1, " ", false, "启用了密码,但密码为空", {"{path} password is empty!"}, plainOnly},
        {"decrypt, no password typed", S::ProtectedWithPassword, D, OP_DECRYPT, 9, 0, "", false, "密码不正确,无法解密文件", {wrongPassword}, plainOnly},
        {"decrypt plain", S::Plain, D, OP_DECRYPT, 9, 0, "", false, notProtected, {probeMiss, notEncrypted}, plainOnly},
        {"decrypt missing", S::Missing, D, OP_DECRYPT, 9, 0, "", false, notProtected, {probeMiss, notEncrypted}, {}},
        {"decrypt with operation 0", S::Protected, D, 0, 9, 0, "", false, "操作类型不正确!", {"The action was stopped, because the status was not decrypt!"}, plainOnly},
        {"decrypt with operation encrypt", S::Protected, D, OP_ENCRYPT, 9, 0, "", false, "操作类型不正确!", {"The action was stopped, because the status was not decrypt!"}, plainOnly},
    };
    // clang-format on
    return cases;
}

class OutcomeTest : public FileJobTest, public testing::WithParamInterface<OutcomeCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, OutcomeTest, testing::ValuesIn(OutcomeCases()),
                         testing_support::NamedRow());

TEST_P(OutcomeTest, OfEachOperationOnEachKindOfFile) {
    using S = Source;
    const OutcomeCase& c = GetParam();
    // BLOCK_SIZE + 77 bytes, so every body spans two blocks.
    const std::string plain = PatternBytes(BLOCK_SIZE + 77);
    const std::string dir = Path("case");
    fs::create_directory(FsPath(dir));
    const std::string path = dir + "/f.txt";
    std::string before;
    switch (c.source) {
        case S::Plain:
            before = plain;
            break;
        case S::Protected:
            before = ProtectedBytes(HeadText("05", '0', ""), plain, 5);
            break;
        case S::ProtectedWithPassword:
            before = ProtectedBytes(HeadText("05", '1', "abc"), plain, 5);
            break;
        case S::Missing:
            break;
    }
    if (c.source != S::Missing) {
        WriteFileBytes(path, before);
    }
    const std::string resultPath = dir + (c.callDecrypt ? "/f_解密.txt" : "/f_加密.txt");
    // A valid protected file whose content differs from the result, so it counts as an older
    // result and not as the same one.
    const std::string olderResult = ProtectedBytes(HeadText("03", '0', ""), "older", 3);
    switch (c.inTheWay) {
        case InTheWay::Nothing:
            break;
        case InTheWay::PlainFile:
            WriteFileBytes(resultPath, "the user's own file");
            break;
        case InTheWay::ProtectedFile:
            WriteFileBytes(resultPath, olderResult);
            break;
        case InTheWay::Directory:
            fs::create_directory(FsPath(resultPath));
            break;
        // The exact bytes the job will write: for encryption a grade-9, password-less file,
        // matching the grade and flag of the rows that use SameResult; for decryption the plain
        // bytes.
        case InTheWay::SameResult:
            WriteFileBytes(resultPath, c.callDecrypt
                                           ? plain
                                           : ProtectedBytes(HeadText("09", '0', ""), plain, 9));
            break;
    }
    // A directory has no bytes to read back, so it gets an empty string.
    const std::string inTheWayBefore =
        c.inTheWay == InTheWay::Directory ? "" : ReadFileBytes(resultPath);
    NewLog();

    auto job = MakeJob(path, c.operation, c.grade, c.usePassword, c.password);
    const bool ok = c.callDecrypt ? job.DecryptFile() : job.EncryptFile();

    EXPECT_EQ(ok, c.ok);
    const std::string trash = TrashFolder() + "/files";
    const std::string resultName = resultPath.substr(dir.size() + 1);
    // Log entries about the trash name the Recycle Bin on Windows; elsewhere they give the file's
    // path inside the trash's "files" folder.
    const std::string where = kOnWindows ? "the Recycle Bin" : trash + "/" + resultName;
    EXPECT_EQ(job.Summary, Expand(c.summary, path));
    std::vector<std::string> expectedLog;
    for (const auto& entry : c.log) {
        expectedLog.push_back(Expand(entry, path, where));
    }
    EXPECT_EQ(NewLog(), expectedLog);
    EXPECT_EQ(testing_support::NamesIn(dir), c.files);
    if (c.source != S::Missing) {
        EXPECT_EQ(ReadFileBytes(path), before) << "the source was changed";
    }
    if (!ok && c.inTheWay == InTheWay::PlainFile) {
        EXPECT_EQ(ReadFileBytes(resultPath), "the user's own file");
    }
    // What was in the way is in the trash, whole; nothing else ever is.
    const bool trashed =
        ok && (c.inTheWay == InTheWay::PlainFile || c.inTheWay == InTheWay::ProtectedFile);
    EXPECT_EQ(TrashedNames(),
              trashed ? std::vector<std::string>{resultName} : std::vector<std::string>{});
    if (trashed) {
        EXPECT_TRUE(ReadFileBytes(trash + "/" + resultName) == inTheWayBefore);
    }
    if (c.inTheWay == InTheWay::SameResult) {
        EXPECT_TRUE(ReadFileBytes(resultPath) == inTheWayBefore);
    }
    // The trash is emptied here so the next row starts with none.
    fs::remove_all(FsPath(TrashFolder()));
    if (!ok && c.inTheWay == InTheWay::Directory) {
        // The directory that was in the way must be left empty: nothing was written into it.
        EXPECT_TRUE(fs::is_empty(FsPath(resultPath)));
    }
    if (ok && c.callDecrypt) {
        EXPECT_EQ(ReadFileBytes(dir + "/f_解密.txt"), plain);
    }
    if (ok && !c.callDecrypt) {
        const std::string stored = ReadFileBytes(dir + "/f_加密.txt");
        EXPECT_EQ(stored.size(), plain.size() + HEAD_SIZE);
        // Every protected file begins with the signature scrambled at HEAD_GRADE.
        EXPECT_TRUE(stored.starts_with(testing_support::Scramble("DEVAVADU_EN", HEAD_GRADE, true)));
    }
}

// A row of a size and a grade: "size_102400_grade_9".
template <typename Size>
std::string SizeAndGradeRowName(const testing::TestParamInfo<std::tuple<Size, int>>& row) {
    // Templated on the size type so the size_t and int64_t suites can share it.
    return "size_" + std::to_string(std::get<0>(row.param)) + "_grade_" +
           std::to_string(std::get<1>(row.param));
}

// Sizes about the block's edges, each at grades with and without a password.
class RoundTripTest : public FileJobTest,
                      public testing::WithParamInterface<std::tuple<std::size_t, int>> {};

// Five sizes around one and two blocks, from empty upward, at five grades: 25 rows.
INSTANTIATE_TEST_SUITE_P(SizesAndGrades, RoundTripTest,
                         testing::Combine(testing::Values(std::size_t{0}, std::size_t{1},
                                                          BLOCK_SIZE - 1, BLOCK_SIZE,
                                                          2 * BLOCK_SIZE + 100),
                                          testing::Values(1, 2, 9, 13, 20)),
                         SizeAndGradeRowName<std::size_t>);

TEST_P(RoundTripTest, GivesBackEveryByte) {
    const auto [size, grade] = GetParam();
    const std::string source = PatternBytes(size);
    // Even grades get the password "pw" followed by the grade; odd grades get none, so both header
    // forms are covered.
    const std::string password = grade % 2 == 0 ? "pw" + std::to_string(grade) : "";
    const int usePassword = password.empty() ? 0 : 1;
    WriteFileBytes(Path("r.dat"), source);

    auto encrypt = MakeJob(Path("r.dat"), OP_ENCRYPT, grade, usePassword, password);
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    const std::string stored = ReadFileBytes(Path("r_加密.dat"));
    ASSERT_EQ(stored.size(), size + HEAD_SIZE);
    // Grade 1 adds 0 to every byte, so only higher grades are checked for a changed body.
    if (grade > 1 && size > 1) {
        EXPECT_NE(stored.substr(HEAD_SIZE), source);
    }

    // Grade 9 here is ignored; decryption takes the grade from the header.
    auto decrypt = MakeJob(Path("r_加密.dat"), OP_DECRYPT, 9, usePassword, password);
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(ReadFileBytes(Path("r_加密_解密.dat")), source);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"r.dat", "r_加密.dat", "r_加密_解密.dat"}));
    for (const auto& name : Listing()) {
        fs::remove(FsPath(Path(name)));
    }
}

using FileJobProgressTest = testing_support::ProgressRecordingTest;

PostedMessage Begin(std::int64_t size) {
    // The message code, then the size or byte count as the first parameter; the second parameter
    // is always 0 in these rows.
    return {WM_FILE_BEGIN, size, 0};
}
PostedMessage Progress(std::int64_t done) {
    return {WM_FILE_PROGRESS, done, 0};
}

struct ProgressCase {
    std::int64_t size;
    std::vector<PostedMessage> encrypt;
    std::vector<PostedMessage> decrypt;
};

std::vector<ProgressCase> ProgressCases() {
    const auto block = static_cast<std::int64_t>(BLOCK_SIZE);
    const auto big = 2 * block + 100;
    const auto head = static_cast<std::int64_t>(HEAD_SIZE);
    // Encryption's Begin carries the source size, while decryption's carries the stored size,
    // header included. Progress counts only body bytes, one message per block, ending at the
    // body's size. An empty body posts Begin alone; for 2 * block + 100 the progress goes block, 2
    // * block, then the full size.
    return {
        {0, {Begin(0)}, {Begin(head)}},
        {1, {Begin(1), Progress(1)}, {Begin(1 + head), Progress(1)}},
        {block, {Begin(block), Progress(block)}, {Begin(block + head), Progress(block)}},
        {big,
         {Begin(big), Progress(block), Progress(2 * block), Progress(big)},
         {Begin(big + head), Progress(block), Progress(2 * block), Progress(big)}},
    };
}

class ProgressTest : public FileJobProgressTest,
                     public testing::WithParamInterface<ProgressCase> {};

INSTANTIATE_TEST_SUITE_P(Sizes, ProgressTest, testing::ValuesIn(ProgressCases()),
                         [](const testing::TestParamInfo<ProgressCase>& row) {
                             return "size_" + std::to_string(row.param.size);
                         });

TEST_P(ProgressTest, BeginsWithTheSizeOnDiskThenOnePerBlock) {
    const ProgressCase& c = GetParam();
    WriteFileBytes(Path("m"), PatternBytes(static_cast<std::size_t>(c.size)));
    recorder_.Clear();
    auto encrypt = MakeJob(Path("m"), OP_ENCRYPT, 9);
    // The job posts to the recorder's window, whose Messages() the test then compares in order.
    encrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    EXPECT_EQ(recorder_.Messages(), c.encrypt);

    recorder_.Clear();
    auto decrypt = MakeJob(Path("m_加密"), OP_DECRYPT);
    decrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(recorder_.Messages(), c.decrypt);
    for (const auto& name : Listing()) {
        fs::remove(FsPath(Path(name)));
    }
}

// One progress message per block of the format, whatever the job's chunk: every
// whole block, then what is left over.
std::vector<PostedMessage> BeginThenEveryBlock(std::int64_t beginSize, std::int64_t body) {
    std::vector<PostedMessage> messages = {Begin(beginSize)};
    const auto block = static_cast<std::int64_t>(BLOCK_SIZE);
    // Runs while done < body + block, so the last message is clipped to the body size. For body =
    // 2 * BLOCK_SIZE + 5, the messages are block, 2 * block, then body. For a body of 0 the first
    // test, block < block, fails, leaving Begin alone.
    for (std::int64_t done = block; done < body + block; done += block) {
        messages.push_back(Progress(std::min(done, body)));
    }
    return messages;
}

// Sizes about the chunk's edges, at grades that do not divide the chunk (so a
// keystream restarted per chunk shows), one with a password.
class ChunkEdgeTest : public FileJobProgressTest,
                      public testing::WithParamInterface<std::tuple<std::int64_t, int>> {};

INSTANTIATE_TEST_SUITE_P(
    SizesAndGrades, ChunkEdgeTest,
    testing::Combine(testing::Values(static_cast<std::int64_t>(kChunkSize) - 1,
                                     static_cast<std::int64_t>(kChunkSize),
                                     static_cast<std::int64_t>(kChunkSize) + 1,
                                     3 * static_cast<std::int64_t>(kChunkSize) + 100),
                     testing::Values(7, 13)),
    SizeAndGradeRowName<std::int64_t>);

TEST_P(ChunkEdgeTest, KeepsTheBytesAndTheBlockProgress) {
    const auto [size, grade] = GetParam();
    const auto head = static_cast<std::int64_t>(HEAD_SIZE);
    // Only grade 7 gets a password, so both header forms appear at a chunk edge.
    const std::string password = grade == 7 ? "pw" : "";
    const std::string plain = PatternBytes(static_cast<std::size_t>(size));
    const int usePassword = password.empty() ? 0 : 1;
    WriteFileBytes(Path("c"), plain);
    recorder_.Clear();
    auto encrypt = MakeJob(Path("c"), OP_ENCRYPT, grade, usePassword, password);
    encrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    // Builds the two-digit grade field: 7 becomes "07" and 13 becomes "13".
    std::string gradeField = std::to_string(grade / 10);
    gradeField += std::to_string(grade % 10);
    const std::string plainHead = HeadText(gradeField, password.empty() ? '0' : '1', password);
    // Compared with == so that a failure does not print the file's bytes.
    EXPECT_TRUE(ReadFileBytes(Path("c_加密")) == ProtectedBytes(plainHead, plain, grade))
        << "the protected file differs from the reference";
    EXPECT_EQ(recorder_.Messages(), BeginThenEveryBlock(size, size));

    recorder_.Clear();
    auto decrypt = MakeJob(Path("c_加密"), OP_DECRYPT, 9, usePassword, password);
    decrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_TRUE(ReadFileBytes(Path("c_加密_解密")) == plain) << "not the original bytes";
    EXPECT_EQ(recorder_.Messages(), BeginThenEveryBlock(size + head, size));
    for (const auto& name : Listing()) {
        fs::remove(FsPath(Path(name)));
    }
}

struct JobCase {
    std::string name;
    std::int32_t operation;
    std::int32_t grade = 9;
    std::int32_t usePassword = 0;
    std::string password = "";
};

std::vector<JobCase> RefusedJobs() {
    // "locked" is a grade-5 file protected with "abc". "missing" is never written. "mine_加密" holds
    // the user's own plain file, which blocks encrypting "mine". Every row must fail.
    return {
        {"plain", OP_DECRYPT},
        {"locked", OP_ENCRYPT},
        {"locked", OP_DECRYPT, 9, 1, "wrong"},
        {"plain", 0},
        {"plain", OP_ENCRYPT, 21},
        {"missing", OP_ENCRYPT},
        {"plain", OP_ENCRYPT, 9, 1, " "},
        // The user's own file under the result's name.
        {"mine", OP_ENCRYPT},
    };
}

class RefusalTest : public FileJobProgressTest, public testing::WithParamInterface<JobCase> {};

// Numbered, as a file is refused for several reasons, then named after the file.
INSTANTIATE_TEST_SUITE_P(Jobs, RefusalTest, testing::ValuesIn(RefusedJobs()),
                         [](const testing::TestParamInfo<JobCase>& row) {
                             // The index keeps the names unique, since "plain" appears in several
                             // rows.
                             return std::to_string(row.index) + "_" + row.param.name;
                         });

TEST_P(RefusalTest, PostsNothing) {
    const JobCase& c = GetParam();
    WriteFileBytes(Path("plain"), PatternBytes(500));
    WriteFileBytes(Path("locked"),
                   ProtectedBytes(HeadText("05", '1', "abc"), PatternBytes(500), 5));
    WriteFileBytes(Path("mine"), PatternBytes(500));
    WriteFileBytes(Path("mine_加密"), "the user's own file");
    auto job = MakeJob(Path(c.name), c.operation, c.grade, c.usePassword, c.password);
    recorder_.Clear();
    job.ProgressWindow = recorder_.Handle();
    // The method is chosen from the job's operation, so a row with operation 0 calls DecryptFile,
    // which must refuse it.
    EXPECT_FALSE(job.Operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile());
    // Not even a Begin message: each refusal must come before the job posts anything.
    EXPECT_TRUE(recorder_.Messages().empty());
}

// A name as the directory lists it: Win32 strips trailing dots and blanks, so on
// Windows "name." is the file "name" and its result "name_加密".
std::string AsListed(std::string name) {
    // Strips only on Windows; for example "b.txt  " is listed as "b.txt" there and unchanged
    // elsewhere.
    while (kOnWindows && !name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.pop_back();
    }
    return name;
}

struct NameCase {
    std::string dir;
    std::string name;
    std::int32_t operation;
    std::string finalName;
};

std::vector<NameCase> NameCases() {
    // The suffix goes before the name's last dot: "archive.tar.gz" becomes "archive.tar_加密.gz". A
    // dot in the directory, or a leading dot as in ".bashrc", starts no extension. "..twice" keeps
    // "." as its stem. Decryption appends "_解密" after an existing "_加密".
    return {
        {"d", "report.doc", OP_ENCRYPT, "report_加密.doc"},
        {"a.b", "notes", OP_ENCRYPT, "notes_加密"},
        {"e", "report_加密.doc", OP_DECRYPT, "report_加密_解密.doc"},
        {"f", "archive.tar.gz", OP_ENCRYPT, "archive.tar_加密.gz"},
        {"g.x", "name.", OP_ENCRYPT, "name_加密."},
        // Windows opens "a.txt." and "b.txt  " as "a.txt" and "b.txt".
        {"l", "a.txt.", OP_ENCRYPT, kOnWindows ? "a_加密.txt" : "a.txt_加密."},
        {"m", "b.txt  ", OP_ENCRYPT, kOnWindows ? "b_加密.txt" : "b_加密.txt  "},
        {"h", ".hidden", OP_DECRYPT, ".hidden_解密"},
        {"i", ".bashrc", OP_ENCRYPT, ".bashrc_加密"},
        {"j", ".config.json", OP_ENCRYPT, ".config_加密.json"},
        {"k.d", "..twice", OP_ENCRYPT, "._加密.twice"},
        {"文件夹", "报告.文档", OP_ENCRYPT, "报告_加密.文档"},
    };
}

class ResultNameTest : public FileJobTest, public testing::WithParamInterface<NameCase> {};

// Numbered, then named after the source: names such as "name." and "a.txt." look
// alike once they are a test's name.
INSTANTIATE_TEST_SUITE_P(Names, ResultNameTest, testing::ValuesIn(NameCases()),
                         [](const testing::TestParamInfo<NameCase>& row) {
                             return "in_" + std::to_string(row.index) + "_" +
                                    testing_support::RowName(row.param.name);
                         });

TEST_P(ResultNameTest, GetsTheSuffixBeforeTheExtension) {
    const NameCase& c = GetParam();
    const std::string plain = PatternBytes(100);
    fs::create_directory(FsPath(Path(c.dir)));
    const std::string source = Path(c.dir + "/" + c.name);
    WriteFileBytes(source, c.operation == OP_ENCRYPT
                               ? plain
                               : ProtectedBytes(HeadText("04", '0', ""), plain, 4));
    auto job = MakeJob(source, c.operation);
    ASSERT_TRUE(c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile()) << job.Summary;
    // In every row the temporary file is the source's path with ".tmp" appended, whatever the
    // result's name.
    EXPECT_EQ(job.TempName, source + ".tmp");
    std::vector<std::string> expected = {AsListed(c.name), AsListed(c.finalName)};
    // Sorted, because the comparison needs the same order as NamesIn gives.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing_support::NamesIn(Path(c.dir)), expected);
}

TEST_F(FileJobTest, BackslashSeparatesOnlyOnWindows) {
    // On Windows "a.b\notes" is the file "notes" in the folder "a.b", whose dot starts
    // no extension; on Linux it is one name, whose extension starts at that dot.
    fs::create_directory(FsPath(Path("a.b")));
    const std::string source = Path("a.b\\notes");
    WriteFileBytes(source, PatternBytes(100));
    auto job = MakeJob(source, OP_ENCRYPT);
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    EXPECT_TRUE(PathExists(kOnWindows ? Path("a.b\\notes_加密") : Path("a_加密.b\\notes")));
}

TEST_F(FileJobTest, OlderResultUnderTheFinalNameGoesToTheTrash) {
    const std::string plain = PatternBytes(5000);
    const std::string older = ProtectedBytes(HeadText("03", '0', ""), "older", 3);
    WriteFileBytes(Path("f.txt"), plain);
    WriteFileBytes(Path("f_加密.txt"), older);
    auto encrypt = MakeJob(Path("f.txt"), OP_ENCRYPT, 9);
    // The older protected file under the result's name goes to the trash, and the new result takes
    // its place.
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    EXPECT_EQ(ReadFileBytes(Path("f_加密.txt")), ProtectedBytes(HeadText("09", '0', ""), plain, 9));

    // Decrypted, edited, decrypted again: the edits are in the trash.
    auto decrypt = MakeJob(Path("f_加密.txt"), OP_DECRYPT);
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    WriteFileBytes(Path("f_加密_解密.txt"), "an hour of edits");
    // The same decrypt job runs again over the edited copy: the edits go to the trash and the
    // plain bytes come back.
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(ReadFileBytes(Path("f_加密_解密.txt")), plain);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"f.txt", "f_加密.txt", "f_加密_解密.txt"}));
    EXPECT_EQ(TrashedNames(), (std::vector<std::string>{"f_加密.txt", "f_加密_解密.txt"}));
    EXPECT_EQ(ReadFileBytes(TrashFolder() + "/files/f_加密_解密.txt"), "an hour of edits");
    EXPECT_EQ(ReadFileBytes(TrashFolder() + "/files/f_加密.txt"), older);

    // Run again unchanged, the batch puts nothing more in the trash.
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(decrypt.Summary, "完成");
    // The third run finds the result already in place and keeps it, so the trash still holds only
    // the two earlier files.
    EXPECT_EQ(TrashedNames().size(), 2U);
}

unsigned ModeOf(const std::string& path) {
    // The value includes the setuid, setgid and sticky bits, so ResultMode must drop them for the
    // comparison to hold.
    return static_cast<unsigned>(fs::status(FsPath(path)).permissions());
}

void SetMode(const std::string& path, unsigned mode) {
    fs::permissions(FsPath(path), static_cast<fs::perms>(mode));
}

// A result keeps the read, write and execute bits. Windows has no permission bits:
// a result there keeps the source's read-only attribute, which the C runtime reports
// as 0444 (0666 without it).
unsigned ResultMode(unsigned sourceMode) {
    if (kOnWindows) {
        // With the owner's write bit clear the source is read-only: 0444 gives 0444, while 0640
        // gives 0666.
        return (sourceMode & 0200) == 0 ? 0444 : 0666;
    }
    // Keeps only the read, write and execute bits: 04755 gives 0755, and 01777 gives 0777.
    return sourceMode & 0777;
}

// A mode's row, named in octal as chmod takes it: "mode_0640".
std::string ModeRowName(const testing::TestParamInfo<unsigned>& row) {
    char name[16];
    // Sixteen bytes hold "mode_", four octal digits and the NUL.
    std::snprintf(name, sizeof name, "mode_%04o", row.param);
    return name;
}

class ReplaceTest : public FileJobTest, public testing::WithParamInterface<unsigned> {};

INSTANTIATE_TEST_SUITE_P(Modes, ReplaceTest, testing::Values(0600u, 0640u, 0444u, 0755u),
                         ModeRowName);

TEST_P(ReplaceTest, PutsTheResultInPlaceOfTheSource) {
    const unsigned mode = GetParam();
    if (kOnWindows && mode == 0444u) {
        GTEST_SKIP() << "read-only on Windows: refused in place (windows_file_test)";
    }
    const std::string plain = PatternBytes(BLOCK_SIZE + 5);
    WriteFileBytes(Path("r.doc"), plain);
    SetMode(Path("r.doc"), mode);

    // With replace set to true, the result takes r.doc's own name, so the listing shows only r.doc
    // and no temporary file.
    auto encrypt = MakeJob(Path("r.doc"), OP_ENCRYPT, 11, 1, "key", true);
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    EXPECT_EQ(Listing(), std::vector<std::string>{"r.doc"});
    EXPECT_EQ(ReadFileBytes(Path("r.doc")), ProtectedBytes(HeadText("11", '1', "key"), plain, 11));
    EXPECT_EQ(ModeOf(Path("r.doc")), ResultMode(mode));

    auto decrypt = MakeJob(Path("r.doc"), OP_DECRYPT, 9, 1, "key", true);
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(Listing(), std::vector<std::string>{"r.doc"});
    EXPECT_EQ(ReadFileBytes(Path("r.doc")), plain);
    EXPECT_EQ(ModeOf(Path("r.doc")), ResultMode(mode));
    fs::remove(FsPath(Path("r.doc")));
}

class PermissionBitsTest : public FileJobTest, public testing::WithParamInterface<unsigned> {};

INSTANTIATE_TEST_SUITE_P(Modes, PermissionBitsTest,
                         testing::Values(0600u, 0640u, 0444u, 0705u, 04755u, 02750u, 01777u,
                                         07711u),
                         ModeRowName);

TEST_P(PermissionBitsTest, AreKeptButNoSpecialOnes) {
    const unsigned mode = GetParam();
    WriteFileBytes(Path("p"), PatternBytes(10));
    SetMode(Path("p"), mode);
    auto encrypt = MakeJob(Path("p"), OP_ENCRYPT);
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    EXPECT_EQ(ModeOf(Path("p_加密")), ResultMode(mode));
    auto decrypt = MakeJob(Path("p_加密"), OP_DECRYPT);
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    EXPECT_EQ(ModeOf(Path("p_加密_解密")), ResultMode(mode));
    for (const auto& name : Listing()) {
        // Setting 0600 first lets read-only results be removed on Windows, where the read-only
        // attribute blocks deletion.
        SetMode(Path(name), 0600);
        fs::remove(FsPath(Path(name)));
    }
}

TEST_F(FileJobTest, OneRecordServesManyFiles) {
    const std::string a = PatternBytes(3 * BLOCK_SIZE + 1);
    const std::string b = PatternBytes(17);
    WriteFileBytes(Path("a"), a);
    WriteFileBytes(Path("b"), b);
    GUARD_FILE job;
    // Sets every input field before each call on the same record, so any Head, TempName or Summary
    // left over from the previous file would show in the checks that follow.
    const auto run = [&job](const std::string& path, std::int32_t operation, std::int32_t grade,
                            std::int32_t usePassword, const std::string& password) {
        job.FileName = path;
        job.Operation = operation;
        job.Grade = grade;
        job.UsePassword = usePassword;
        job.Password = testing_support::SharedPassword(password);
        return operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile();
    };

    ASSERT_TRUE(run(Path("a"), OP_ENCRYPT, 5, 1, "pw"));
    EXPECT_EQ(job.TempName, Path("a.tmp"));
    // "pw" is passed with UsePassword set to 0, so the header must store no password and flag '0'.
    ASSERT_TRUE(run(Path("b"), OP_ENCRYPT, 20, 0, "pw"));
    EXPECT_EQ(job.TempName, Path("b.tmp"));
    EXPECT_EQ(PlainHeadOf(ReadFileBytes(Path("b_加密"))), HeadText("20", '0', ""));

    ASSERT_TRUE(run(Path("a_加密"), OP_DECRYPT, 9, 1, "pw"));
    // The grade comes from the file's header, which says 5, not from the 9 passed to run.
    EXPECT_EQ(job.Head.Grade, 5);
    // The password-protected header read just before must not carry over.
    EXPECT_FALSE(run(Path("missing"), OP_DECRYPT, 9, 1, "pw"));
    EXPECT_EQ(job.Summary, "文件不是加密文件,无法进行解密操作!");
    EXPECT_FALSE(run(Path("a_加密"), OP_DECRYPT, 9, 1, "nope"));
    EXPECT_EQ(job.Summary, "密码不正确,无法解密文件");
    ASSERT_TRUE(run(Path("b_加密"), OP_DECRYPT, 9, 0, ""));
    EXPECT_EQ(job.Summary, "完成");
    // This is b's header grade, replacing the 5 read from a earlier on the same record.
    EXPECT_EQ(job.Head.Grade, 20);

    EXPECT_EQ(ReadFileBytes(Path("a_加密_解密")), a);
    EXPECT_EQ(ReadFileBytes(Path("b_加密_解密")), b);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a", "a_加密", "a_加密_解密", "b", "b_加密",
                                                   "b_加密_解密"}));
}

}  // namespace
