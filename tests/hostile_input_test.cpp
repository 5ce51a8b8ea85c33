// Hostile names, headers and owners under the built quorvel-cli.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// Each row runs in a fresh work directory holding `files` and `links` (name, target);
// afterwards it holds exactly `after`, with the contents given there, and the same links.
struct HostileCase {
    const char* name;
    Files files;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    Lines lines;
    Files after;
    Files links = {};
};

TEST_F(ReliabilityTest, HostileInputGetsAClearAnswer) {
    const std::string body = PatternBytes(BLOCK_SIZE + 3);
    const std::string head = ProtectedBytes(HeadText("09", '0', ""), "", 9);
    const std::string withPassword = ProtectedBytes(HeadText("09", '1', "pw"), "", 9);
    const std::string garbage("\xff\x00\x01\x80\xfe \n\x7f\xa1\xa1zz\x00\x00\x9f\xe0\x81\x40\x1b",
                              20);
    const std::string notProtected = "文件不是加密文件,无法进行解密操作!";
    const std::string wrongPassword = "密码不正确,无法解密文件";
    const std::vector<HostileCase> cases = {
        // A protected file has all 34 header bytes, a grade of 01..20 and a flag of 0 or 1;
        // anything else is refused and left as it was.
        {"protected file cut to 10 bytes",
         {{"p", head.substr(0, 10)}},
         {"decrypt", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", head.substr(0, 10)}}},
        {"protected file cut to 20 bytes, in place",
         {{"p", head.substr(0, 20)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", head.substr(0, 20)}}},
        {"protected file cut to 33 bytes, with a password",
         {{"p", withPassword.substr(0, 33)}, {"pw", "pw\n"}},
         {"decrypt", "--password-file", "pw", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", withPassword.substr(0, 33)}, {"pw", "pw\n"}}},
        {"header only",
         {{"p", head}},
         {"decrypt", "p"},
         "",
         0,
         {"p: 完成"},
         {{"p", head}, {"p_解密", ""}}},
        {"grade 00",
         {{"p", ProtectedBytes(HeadText("00", '0', ""), body, 0)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("00", '0', ""), body, 0)}}},
        {"grade 25",
         {{"p", ProtectedBytes(HeadText("25", '0', ""), body, 25)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("25", '0', ""), body, 25)}}},
        {"grade -5",
         {{"p", ProtectedBytes(HeadText("-5", '0', ""), body, -5)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("-5", '0', ""), body, -5)}}},
        {"grade xx",
         {{"p", ProtectedBytes(HeadText("xx", '0', ""), body, 0)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("xx", '0', ""), body, 0)}}},
        {"flag 7 with a stored password",
         {{"p", ProtectedBytes(HeadText("04", '7', "secret"), body, 4)}},
         {"decrypt", "-r", "p"},
         "",
         1,
         {"p: " + notProtected},
         {{"p", ProtectedBytes(HeadText("04", '7', "secret"), body, 4)}}},
        // Not a protected file, so it encrypts like any other.
        {"damaged header encrypted",
         {{"p", head.substr(0, 20)}},
         {"encrypt", "p"},
         "",
         0,
         {"p: 完成"},
         {{"p", head.substr(0, 20)},
          {"p_加密", ProtectedBytes(HeadText("09", '0', ""), head.substr(0, 20), 9)}}},
        {"garbage password area",
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}},
         {"decrypt", "--password-file", "-", "p"},
         "pw\n",
         1,
         {"p: " + wrongPassword},
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}}},
        {"garbage password typed",
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}},
         {"decrypt", "--password-file", "-", "p"},
         garbage.substr(0, 6) + "\n",
         2,
         {},
         {{"p", ProtectedBytes(HeadText("04", '1', garbage), body, 4)}}},
        {"name with spaces",
         {{"my report.txt", body}},
         {"encrypt", "my report.txt"},
         "",
         0,
         {"my report.txt: 完成"},
         {{"my report.txt", body},
          {"my report_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // Taken for options unless the options are ended first.
        {"name with a leading dash",
         {{"-rq.txt", body}},
         {"encrypt", "-rq.txt"},
         "",
         2,
         {},
         {{"-rq.txt", body}}},
        {"name with a leading dash after --",
         {{"-rq.txt", body}},
         {"encrypt", "--", "-rq.txt"},
         "",
         0,
         {"-rq.txt: 完成"},
         {{"-rq.txt", body}, {"-rq_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // The result line stays one line.
        {"name with a newline",
         {{"a\nb.txt", body}},
         {"encrypt", "-r", "a\nb.txt"},
         "",
         0,
         {"a\\nb.txt: 完成"},
         {{"a\nb.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // A backslash is escaped too, so this name does not look like the one above.
        {"name with a backslash and n",
         {{"a\\nb.txt", body}},
         {"encrypt", "-r", "a\\nb.txt"},
         "",
         0,
         {"a\\\\nb.txt: 完成"},
         {{"a\\nb.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // Bytes that are not UTF-8 and C1 controls (CSI, U+009B) are shown escaped,
        // so no name can drive the terminal; valid UTF-8 around them stays.
        {"name that is not UTF-8",
         {{"\xff\xfe.bin", body}},
         {"encrypt", "\xff\xfe.bin"},
         "",
         0,
         {"\\xff\\xfe.bin: 完成"},
         {{"\xff\xfe.bin", body},
          {"\xff\xfe_加密.bin", ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        {"name with a C1 control",
         {{"红\xc2\x9b"
           "31m.txt",
           body}},
         {"encrypt", "-r",
          "红\xc2\x9b"
          "31m.txt"},
         "",
         0,
         {"红\\xc2\\x9b31m.txt: 完成"},
         {{"红\xc2\x9b"
           "31m.txt",
           ProtectedBytes(HeadText("09", '0', ""), body, 9)}}},
        // A link is read through; the result goes beside the link.
        {"symbolic link",
         {{"real.txt", body}},
         {"encrypt", "link.txt"},
         "",
         0,
         {"link.txt: 完成"},
         {{"link_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9)}, {"real.txt", body}},
         {{"link.txt", "real.txt"}}},
        // In place would replace the link and leave the file it points to in the clear.
        {"symbolic link in place",
         {{"real.txt", body}},
         {"encrypt", "-r", "link.txt"},
         "",
         1,
         {"link.txt: 源文件是符号链接,不能替换"},
         {{"real.txt", body}},
         {{"link.txt", "real.txt"}}},
        {"dangling symbolic link",
         {},
         {"encrypt", "link.txt"},
         "",
         1,
         {"link.txt: 无法打开文件"},
         {},
         {{"link.txt", "nowhere"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        Lines expected = {"trace.log"};
        for (const auto& [name, bytes] : c.after) {
            expected.push_back(name);
            EXPECT_TRUE(ReadFileBytes(Work(name)) == bytes) << name;
        }
        for (const auto& [name, target] : c.links) {
            expected.push_back(name);
            EXPECT_EQ(fs::read_symlink(Work(name)), target) << name;
        }
        std::sort(expected.begin(), expected.end());
        Lines listing = WorkListing();
        if (c.exitCode == 2) {
            // A usage error stops before the log is opened.
            expected.erase(std::find(expected.begin(), expected.end(), "trace.log"));
        }
        EXPECT_EQ(listing, expected);
    }
}

TEST_F(ReliabilityTest, ResultKeepsTheSourceOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string source;
        std::string result;
    };
    const Case cases[] = {
        {"encrypt", {"encrypt"}, Plain().substr(0, 5000), "u_加密.txt"},
        {"encrypt in place", {"encrypt", "-r"}, Plain().substr(0, 5000), "u.txt"},
        {"decrypt in place", {"decrypt", "-r"}, Protected().substr(0, 5000), "u.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWork();
        WriteFileBytes(Work("u.txt"), c.source);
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
}

}  // namespace
