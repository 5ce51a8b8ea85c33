// quorvel-cli check and --json: headers read without writing anything, and
// results scripts read as JSON objects, checked against the files on disk.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/FileFormat.h"
#include "tests/support/CliRun.h"
#include "tests/support/JsonReader.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliTest;
using testing_support::FileState;
using testing_support::HeadText;
using testing_support::JsonLines;
using testing_support::JsonObject;
using testing_support::JsonValue;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::ResultLines;
using testing_support::RunResult;
using testing_support::Scramble;
using testing_support::WriteFileBytes;
using Lines = std::vector<std::string>;

std::string Scrambled(const std::string& plainHead) {
    // The header is scrambled the same way a real one is, so check gets past the scramble and then
    // finds the specific field that is damaged.
    return Scramble(plainHead, HEAD_GRADE, true);
}

// What check tells of one file, without a password, with the right one ("key")
// and with a wrong one.
struct Expected {
    // Default null stands for a JSON field that comes back as null for this file.
    std::string summary;
    std::string result;
    JsonValue grade = nullptr;
    JsonValue hasPassword = nullptr;
    JsonValue passwordMatches = nullptr;
};

struct FileCase {
    std::string name;
    // None: the file does not exist; "/": a folder.
    std::optional<std::string> content;
    Expected none;
    Expected right;
    Expected wrong;
};

std::vector<FileCase> CheckTable() {
    const std::string body = PatternBytes(500);
    const Expected plain{"不是受保护文件", "not_protected"};
    const auto same = [](const std::string& name, std::optional<std::string> content,
                         const Expected& all) {
        // One Expected serves all three runs when the password cannot change what check says.
        return FileCase{name, content, all, all, all};
    };
    // For key_加密.txt, password_matches stays null without a password, true with "key", and false
    // with "nope", which also turns the result into wrong_password.
    const Expected noPassword{"受保护文件 · 等级 9 · 无密码", "protected", 9.0, false};
    return {
        same("open_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9), noPassword),
        {"key_加密.txt",
         ProtectedBytes(HeadText("12", '1', "key"), body, 12),
         {"受保护文件 · 等级 12 · 有密码", "protected", 12.0, true},
         {"受保护文件 · 等级 12 · 有密码 · 密码正确", "protected", 12.0, true, true},
         {"受保护文件 · 等级 12 · 有密码 · 密码错误", "wrong_password", 12.0, true, false}},
        // A name that is not UTF-8 comes back byte for byte from the JSON.
        same("\xff\xfe_加密.bin", ProtectedBytes(HeadText("20", '0', ""), "", 20),
             {"受保护文件 · 等级 20 · 无密码", "protected", 20.0, false}),
        same("plain.txt", std::string("plain text, long enough to hold a header\n"), plain),
        same("empty", std::string(), {"空文件,不是受保护文件", "empty"}),
        same("cut_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9).substr(0, 33),
             {"文件头已损坏 · 不足34字节", "cut_short"}),
        same("case_加密.txt", Scrambled("DEVAVADU_en090" + std::string(20, ' ')) + body,
             {"文件头已损坏 · 标记不符", "bad_signature"}),
        same("grade_加密.txt", Scrambled(HeadText("25", '0', "")) + body,
             {"文件头已损坏 · 等级不在01到20之间", "bad_grade"}),
        same("flag_加密.txt", Scrambled(HeadText("05", '7', "")) + body,
             {"文件头已损坏 · 密码标志不是0或1", "bad_flag"}),
        same("locked_加密.txt", ProtectedBytes(HeadText("09", '0', ""), body, 9),
             {"无法读取文件: Permission denied", "cannot_open"}),
        same("missing.txt", std::nullopt, {"文件不存在", "missing"}),
        same("folder", std::string("/"), {"是文件夹,不是文件", "folder"}),
    };
}

class CheckTest : public CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        heldToFilePermissions_ = true;
        // Each table entry is created in the work directory: a folder for "/", nothing for a
        // missing name, otherwise the given bytes.
        for (const auto& c : CheckTable()) {
            if (c.content == "/") {
                fs::create_directory(Work(c.name));
            } else if (c.content) {
                WriteFileBytes(Work(c.name), *c.content);
            }
        }
        // Mode 0 makes reading the file fail, giving the cannot_open line.
        ASSERT_EQ(::chmod(Work("locked_加密.txt").c_str(), 0), 0);
        // These password files are written with Path, not Work, so the files on the command line
        // are not among them.
        WriteFileBytes(Path("key"), "key\n");
        WriteFileBytes(Path("nope"), "nope\n");
    }

    // In table order, which is also the order of the output lines.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& c : CheckTable()) {
            names.push_back(c.name);
        }
        return names;
    }

    // The work directory's names and their files' states: a check changes none.
    std::vector<std::pair<std::string, std::string>> Snapshot() const {
        std::vector<std::pair<std::string, std::string>> snapshot;
        for (const auto& name : WorkListing()) {
            // lstat does not follow links. Zero-initialising means a failed call records zeros
            // instead of garbage.
            struct stat info {};
            ::lstat(Work(name).c_str(), &info);
            // Nanoseconds of the modification time, size and mode: any write or chmod changes at
            // least one of them.
            snapshot.emplace_back(name, std::to_string(info.st_mtim.tv_nsec) + "/" +
                                            std::to_string(info.st_size) + "/" +
                                            std::to_string(info.st_mode));
        }
        return snapshot;
    }
};

TEST_F(CheckTest, EveryKindOfFileGetsItsOwnLineCodeAndFields) {
    enum class Password { None, Right, Wrong };
    const std::pair<Password, std::vector<std::string>> runs[] = {
        {Password::None, {}},
        {Password::Right, {"--password-file", Path("key")}},
        {Password::Wrong, {"--password-file", Path("nope")}},
    };
    const auto table = CheckTable();
    const auto before = Snapshot();
    // Three password modes, each run as text and as JSON, make six runs.
    for (const auto& [password, options] : runs) {
        SCOPED_TRACE(options.empty() ? "no password" : options.back());
        for (const bool json : {false, true}) {
            std::vector<std::string> args = {"check"};
            args.insert(args.end(), options.begin(), options.end());
            if (json) {
                args.push_back("--json");
            }
            const auto names = Names();
            args.insert(args.end(), names.begin(), names.end());
            const RunResult run = Cli(args);
            // The table always holds unprotected and broken files, so every run exits with 1.
            EXPECT_EQ(run.exitCode, 1) << run.err;
            if (!json) {
                Lines expected;
                for (const auto& c : table) {
                    const Expected& e = password == Password::None    ? c.none
                                        : password == Password::Right ? c.right
                                                                      : c.wrong;
                    // Bytes that are not UTF-8 are shown as escapes on the line.
                    const std::string shown =
                        c.name.starts_with("\xff\xfe") ? "\\xff\\xfe" + c.name.substr(2) : c.name;
                    expected.push_back(shown + ": " + e.summary);
                }
                // The whole output is compared: one newline-terminated line per file, in table
                // order.
                EXPECT_EQ(run.out, [&] {
                    std::string text;
                    for (const auto& line : expected) {
                        text += line + "\n";
                    }
                    return text;
                }());
                continue;
            }
            // One JSON object per line and per file, in the order the files were named.
            const std::vector<JsonObject> objects = JsonLines(run.out);
            ASSERT_EQ(objects.size(), table.size()) << run.out;
            for (std::size_t i = 0; i < table.size(); ++i) {
                const auto& c = table[i];
                SCOPED_TRACE(c.name);
                const Expected& e = password == Password::None    ? c.none
                                    : password == Password::Right ? c.right
                                                                  : c.wrong;
                const JsonObject& object = objects[i];
                EXPECT_EQ(object.at("item"), JsonValue(c.name));
                // check never writes a result, so output is always null.
                EXPECT_EQ(object.at("output"), JsonValue(nullptr));
                EXPECT_EQ(object.at("result"), JsonValue(e.result));
                EXPECT_EQ(object.at("summary"), JsonValue(e.summary));
                EXPECT_TRUE(std::holds_alternative<double>(object.at("seconds")));
                EXPECT_EQ(object.at("grade"), e.grade);
                EXPECT_EQ(object.at("has_password"), e.hasPassword);
                EXPECT_EQ(object.at("password_matches"), e.passwordMatches);
            }
        }
    }
    // Nothing written: no result, no temporary file, no trace log, no file touched.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CheckTest, ExitStatusSaysWhetherEveryFileIsProtectedAndOpens) {
    fs::create_directory(Work("sub"));
    fs::copy_file(Work("open_加密.txt"), Work("sub/a_加密.txt"));
    fs::copy_file(Work("key_加密.txt"), Work("sub/b_加密.txt"));
    const std::string key = Path("key");
    const std::string nope = Path("nope");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::size_t lines;
    };
    // As these cases show, exit 0 means every file is protected and opens, and with a password
    // given it matches each file. A password file of "-" reads the password from standard input,
    // and "-0" splits the list read with --files-from on NUL bytes.
    const Case cases[] = {
        {{"check", "open_加密.txt", "key_加密.txt"}, "", 0, 2},
        {{"check", "--password-file", key, "open_加密.txt", "key_加密.txt"}, "", 0, 2},
        {{"check", "--password-file", nope, "open_加密.txt", "key_加密.txt"}, "", 1, 2},
        {{"check", "--password-file", "-", "key_加密.txt"}, "key\n", 0, 1},
        {{"check", "-q", "open_加密.txt", "plain.txt"}, "", 1, 2},
        {{"check", "-R", "sub"}, "", 0, 2},
        {{"check", "-R", "--password-file", nope, "sub"}, "", 1, 2},
        {{"check", "-0", "--files-from", "-"}, std::string("sub/a_加密.txt\0empty\0", 21), 1, 2},
        {{"check", "--files-from", "-"}, "sub/a_加密.txt\nsub/b_加密.txt\n", 0, 2},
    };
    const auto before = Snapshot();
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& arg : c.args) {
            shown += " " + arg;
        }
        SCOPED_TRACE(shown);
        const RunResult run = Cli(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.lines) << run.out;
        // Standard error is empty exactly when the run exits with 0.
        EXPECT_EQ(run.err.empty(), c.exitCode == 0) << run.err;
    }
    EXPECT_EQ(Snapshot(), before);
}

// --json of encrypt and decrypt, each object against what is on disk.
TEST_F(CliTest, JsonResultsMatchTheFilesOnDisk) {
    const std::string original = PatternBytes(3000);
    WriteFileBytes(Work("a.txt"), original);
    WriteFileBytes(Work("b.txt"), "b\n");
    WriteFileBytes(Work("b_加密.txt"), "a file of the user's, not a result\n");
    WriteFileBytes(Work("old_加密.txt"), ProtectedBytes(HeadText("09", '1', "key"), "x", 9));
    WriteFileBytes(Work("\x01odd\xff.txt"), "odd\n");
    WriteFileBytes(Work("key"), "key\n");

    struct Item {
        std::string item;
        std::optional<std::string> output;
        std::string result;
        std::string summary;
    };
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<Item> items;
    };
    // Encryption covers a done file, a plain file already sitting under the result name, an
    // already protected file, a missing file and a name with a control byte and a non-UTF-8 byte.
    // Decryption uses the right password from "key" and a wrong one read from b.txt.
    const Case cases[] = {
        {{"encrypt", "--json", "a.txt", "b.txt", "old_加密.txt", "none.txt", "\x01odd\xff.txt"},
         1,
         {{"a.txt", "a_加密.txt", "done", "完成"},
          {"b.txt", "b_加密.txt", "exists",
           "目标文件 b_加密.txt 已存在且不是加密文件,未做任何改动"},
          {"old_加密.txt", "old_加密_加密.txt", "already_protected",
           "文件已经加密,不需要重新进行加密!"},
          {"none.txt", "none_加密.txt", "cannot_open", "无法打开文件"},
          {"\x01odd\xff.txt", "\x01odd\xff_加密.txt", "done", "完成"}}},
        {{"decrypt", "--json", "--password-file", "key", "a_加密.txt", "a.txt", "old_加密.txt"},
         1,
         {{"a_加密.txt", "a_加密_解密.txt", "done", "完成"},
          {"a.txt", "a_解密.txt", "not_protected", "文件不是加密文件,无法进行解密操作!"},
          {"old_加密.txt", "old_加密_解密.txt", "done", "完成"}}},
        {{"decrypt", "--json", "--password-file=b.txt", "old_加密.txt"},
         1,
         {{"old_加密.txt", "old_加密_解密.txt", "wrong_password", "密码不正确,无法解密文件"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Recorded before each run, so after it an output may exist only where the item was done
        // or something was already there.
        std::vector<bool> existed;
        for (const Item& item : c.items) {
            existed.push_back(testing_support::PathExists(Work(*item.output)));
        }
        const RunResult run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::vector<JsonObject> objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), c.items.size()) << run.out;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Item& item = c.items[i];
            SCOPED_TRACE(item.item);
            const JsonObject& object = objects[i];
            // Exactly six keys: item, trashed, output, result, summary and seconds.
            EXPECT_EQ(object.size(), 6u);
            EXPECT_EQ(object.at("item"), JsonValue(item.item));
            EXPECT_EQ(object.at("trashed"), JsonValue(nullptr));
            EXPECT_EQ(object.at("output"),
                      item.output ? JsonValue(*item.output) : JsonValue(nullptr));
            EXPECT_EQ(object.at("result"), JsonValue(item.result));
            EXPECT_EQ(object.at("summary"), JsonValue(item.summary));
            EXPECT_TRUE(std::holds_alternative<double>(object.at("seconds")));
            // A result was made exactly where "done" says so.
            EXPECT_EQ(testing_support::PathExists(Work(*item.output)),
                      item.result == "done" || existed[i]);
        }
    }
    EXPECT_EQ(ReadFileBytes(Work("a_加密_解密.txt")), original);
    EXPECT_EQ(ReadFileBytes(Work("old_加密_解密.txt")), "x");
    // The user's file under the result name survives the refused encryption untouched.
    EXPECT_EQ(ReadFileBytes(Work("b_加密.txt")), "a file of the user's, not a result\n");

    // An older file in the way went to the trash: "trashed" says where, in every language.
    WriteFileBytes(Work("a_加密_解密.txt"), "edited");
    languageEnvironment_ = {"LANGUAGE=en", "LANG=en_US.UTF-8"};
    const RunResult run = Cli({"decrypt", "--json", "a_加密.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<JsonObject> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u) << run.out;
    EXPECT_EQ(objects[0].at("result"), JsonValue("done"));
    // With the English locale, the trash path is TrashFolder() followed by /files/ and the result
    // name.
    const std::string trashed = TrashFolder() + "/files/a_加密_解密.txt";
    EXPECT_EQ(objects[0].at("trashed"), JsonValue(trashed));
    EXPECT_EQ(ReadFileBytes(trashed), "edited");
    // The edited copy is in the trash and the result name holds the decrypted original again.
    EXPECT_EQ(ReadFileBytes(Work("a_加密_解密.txt")), original);
}

}  // namespace
