// Hostile names, headers and owners under the built quorvel-cli.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileFormat.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/ReliabilityTest.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadText;
using testing_support::PatternBytes;
using testing_support::Plain;
using testing_support::Protected;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::ReliabilityTest;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::WriteFileBytes;

using Lines = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kNotProtected = "文件不是加密文件,无法进行解密操作!";

// Each row runs in a fresh work directory holding `files` and `links` (name,
// target). Afterwards it holds the same links and `files` as they were, but for
// those `replaced` in place, with the results `added` beside them.
struct HostileCase {
    std::string name;
    Files files = {};
    std::vector<std::string> args = {};
    std::string input = {};
    int exitCode = 0;
    Lines lines = {};
    Files added = {};
    Files replaced = {};
    Files links = {};
};

// A file that is not wholly a protected file's, refused in place and left as it was.
HostileCase RefusedInPlace(std::string name, std::string bytes) {
    return {.name = std::move(name),
            .files = {{"p", std::move(bytes)}},
            .args = {"decrypt", "-r", "p"},
            .exitCode = 1,
            .lines = {"p: " + kNotProtected}};
}

std::vector<HostileCase> HostileCases() {
    const std::string body = PatternBytes(BLOCK_SIZE + 3);
    const std::string head = ProtectedBytes(HeadText("09", '0', ""), "", 9);
    const std::string withPassword = ProtectedBytes(HeadText("09", '1', "pw"), "", 9);
    const std::string garbage("\xff\x00\x01\x80\xfe \n\x7f\xa1\xa1zz\x00\x00\x9f\xe0\x81\x40\x1b",
                              20);
    const auto encrypted = [](const std::string& plain) {
        return ProtectedBytes(HeadText("09", '0', ""), plain, 9);
    };
    const std::string lockedWithGarbage = ProtectedBytes(HeadText("04", '1', garbage), body, 4);
    std::vector<HostileCase> cases = {
        // A protected file has all 34 header bytes, a grade of 01..20 and a flag of 0 or 1;
        // anything else is refused and left as it was.
        {.name = "protected file cut to 10 bytes",
         .files = {{"p", head.substr(0, 10)}},
         .args = {"decrypt", "p"},
         .exitCode = 1,
         .lines = {"p: " + kNotProtected}},
        RefusedInPlace("protected file cut to 20 bytes, in place", head.substr(0, 20)),
        {.name = "protected file cut to 33 bytes, with a password",
         .files = {{"p", withPassword.substr(0, 33)}, {"pw", "pw\n"}},
         .args = {"decrypt", "--password-file", "pw", "p"},
         .exitCode = 1,
         .lines = {"p: " + kNotProtected}},
        {.name = "header only",
         .files = {{"p", head}},
         .args = {"decrypt", "p"},
         .lines = {"p: 完成"},
         .added = {{"p_解密", ""}}},
        // Not a protected file, so it encrypts like any other.
        {.name = "damaged header encrypted",
         .files = {{"p", head.substr(0, 20)}},
         .args = {"encrypt", "p"},
         .lines = {"p: 完成"},
         .added = {{"p_加密", encrypted(head.substr(0, 20))}}},
        {.name = "garbage password area",
         .files = {{"p", lockedWithGarbage}},
         .args = {"decrypt", "--password-file", "-", "p"},
         .input = "pw\n",
         .exitCode = 1,
         .lines = {"p: 密码不正确,无法解密文件"}},
        {.name = "garbage password typed",
         .files = {{"p", lockedWithGarbage}},
         .args = {"decrypt", "--password-file", "-", "p"},
         .input = garbage.substr(0, 6) + "\n",
         .exitCode = 2},
        {.name = "name with spaces",
         .files = {{"my report.txt", body}},
         .args = {"encrypt", "my report.txt"},
         .lines = {"my report.txt: 完成"},
         .added = {{"my report_加密.txt", encrypted(body)}}},
        // Taken for options unless the options are ended first.
        {.name = "name with a leading dash",
         .files = {{"-rq.txt", body}},
         .args = {"encrypt", "-rq.txt"},
         .exitCode = 2},
        {.name = "name with a leading dash after --",
         .files = {{"-rq.txt", body}},
         .args = {"encrypt", "--", "-rq.txt"},
         .lines = {"-rq.txt: 完成"},
         .added = {{"-rq_加密.txt", encrypted(body)}}},
        // The result line stays one line.
        {.name = "name with a newline",
         .files = {{"a\nb.txt", body}},
         .args = {"encrypt", "-r", "a\nb.txt"},
         .lines = {"a\\nb.txt: 完成"},
         .replaced = {{"a\nb.txt", encrypted(body)}}},
        // A backslash is escaped too, so this name does not look like the one above.
        {.name = "name with a backslash and n",
         .files = {{"a\\nb.txt", body}},
         .args = {"encrypt", "-r", "a\\nb.txt"},
         .lines = {"a\\\\nb.txt: 完成"},
         .replaced = {{"a\\nb.txt", encrypted(body)}}},
        // Bytes that are not UTF-8 and C1 controls (CSI, U+009B) are shown escaped,
        // so no name can drive the terminal; valid UTF-8 around them stays.
        {.name = "name that is not UTF-8",
         .files = {{"\xff\xfe.bin", body}},
         .args = {"encrypt", "\xff\xfe.bin"},
         .lines = {"\\xff\\xfe.bin: 完成"},
         .added = {{"\xff\xfe_加密.bin", encrypted(body)}}},
        {.name = "name with a C1 control",
         .files = {{"红\xc2\x9b"
                    "31m.txt",
                    body}},
         .args = {"encrypt", "-r",
                  "红\xc2\x9b"
                  "31m.txt"},
         .lines = {"红\\xc2\\x9b31m.txt: 完成"},
         .replaced = {{"红\xc2\x9b"
                       "31m.txt",
                       encrypted(body)}}},
        // A link is read through; the result goes beside the link.
        {.name = "symbolic link",
         .files = {{"real.txt", body}},
         .args = {"encrypt", "link.txt"},
         .lines = {"link.txt: 完成"},
         .added = {{"link_加密.txt", encrypted(body)}},
         .links = {{"link.txt", "real.txt"}}},
        // In place would replace the link and leave the file it points to in the clear.
        {.name = "symbolic link in place",
         .files = {{"real.txt", body}},
         .args = {"encrypt", "-r", "link.txt"},
         .exitCode = 1,
         .lines = {"link.txt: 源文件是符号链接,不能替换"},
         .links = {{"link.txt", "real.txt"}}},
        {.name = "dangling symbolic link",
         .args = {"encrypt", "link.txt"},
         .exitCode = 1,
         .lines = {"link.txt: 无法打开文件"},
         .links = {{"link.txt", "nowhere"}}},
    };
    // Grades outside 01..20 and a flag that is neither 0 nor 1.
    const struct {
        const char* name;
        const char* grade;
        char flag;
        const char* password;
        int bodyGrade;
    } badHeads[] = {
        {"grade 00", "00", '0', "", 0},
        {"grade 25", "25", '0', "", 25},
        {"grade -5", "-5", '0', "", -5},
        {"grade xx", "xx", '0', "", 0},
        {"flag 7 with a stored password", "04", '7', "secret", 4},
    };
    for (const auto& bad : badHeads) {
        cases.push_back(RefusedInPlace(
            bad.name,
            ProtectedBytes(HeadText(bad.grade, bad.flag, bad.password), body, bad.bodyGrade)));
    }
    return cases;
}

class HostileInputTest : public ReliabilityTest, public testing::WithParamInterface<HostileCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, HostileInputTest, testing::ValuesIn(HostileCases()),
                         testing_support::NamedRow());

TEST_P(HostileInputTest, GetsAClearAnswer) {
    const HostileCase& c = GetParam();
    FreshWork();
    for (const auto& [name, bytes] : c.files) {
        WriteFileBytes(Work(name), bytes);
    }
    for (const auto& [name, target] : c.links) {
        fs::create_symlink(target, Work(name));
    }

    auto args = c.args;
    args.insert(args.begin() + 1, "-q");
    const RunResult run = Cli(args, c.input);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(ResultLines(run.out), c.lines);
    std::map<std::string, std::string> after(c.files.begin(), c.files.end());
    for (const auto& [name, bytes] : c.replaced) {
        after[name] = bytes;
    }
    after.insert(c.added.begin(), c.added.end());
    // A usage error stops before the log is opened.
    Lines expected = c.exitCode == 2 ? Lines{} : Lines{"trace.log"};
    for (const auto& [name, bytes] : after) {
        expected.push_back(name);
        EXPECT_TRUE(ReadFileBytes(Work(name)) == bytes) << name;
    }
    for (const auto& [name, target] : c.links) {
        expected.push_back(name);
        EXPECT_EQ(fs::read_symlink(Work(name)), target) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WorkListing(), expected);
}

struct OwnerCase {
    const char* name;
    std::vector<std::string> args;
    bool protectedSource;
    std::string result;
};

class OwnerTest : public ReliabilityTest, public testing::WithParamInterface<OwnerCase> {};

INSTANTIATE_TEST_SUITE_P(
    Runs, OwnerTest,
    testing::Values(OwnerCase{"encrypt", {"encrypt"}, false, "u_加密.txt"},
                    OwnerCase{"encrypt in place", {"encrypt", "-r"}, false, "u.txt"},
                    OwnerCase{"decrypt in place", {"decrypt", "-r"}, true, "u.txt"}),
    testing_support::NamedRow());

TEST_P(OwnerTest, ResultKeepsTheSourceOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    constexpr uid_t kNobody = 65534;
    const OwnerCase& c = GetParam();
    FreshWork();
    WriteFileBytes(Work("u.txt"), (c.protectedSource ? Protected() : Plain()).substr(0, 5000));
    ASSERT_EQ(::chown(Work("u.txt").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(Work("u.txt").c_str(), 06755), 0);
    auto args = c.args;
    args.push_back("u.txt");

    const RunResult run = Cli(args);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat(Work(c.result).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    // chown drops the setuid and setgid bits; they must not come back afterwards.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

}  // namespace
