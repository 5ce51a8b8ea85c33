/*
 * Tests the protected file's header and the body keystream. Encryption must write a scrambled
 * header carrying the grade, the password flag and the password in CP936. ReadFileHead and
 * ParseHeader must tell protected files from plain, short or damaged ones, and decryption must
 * accept a typed UTF-8 password, forgiving trailing blanks. Each test writes files into the
 * scratch directory, runs a job built by MakeJob, and compares the output with reference bytes
 * from ProtectedBytes, Scramble and HeadText, along with the Head fields, Summary and log. The
 * probe cases are one table turned into named parameterized rows; the HeadKind each row must parse
 * to is kept in a separate map keyed by the row's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::HeadText;
using testing_support::MakeJob;
using testing_support::PatternBytes;
using testing_support::PlainHeadOf;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::Scramble;
using testing_support::WriteFileBytes;

const std::string kZhongWenGbk = "\xD6\xD0\xCE\xC4";  // "中文" in CP936

class FileHeadTest : public testing_support::ScratchDirTest {};

// Holds the typed job inputs, the plain header encryption must write, and what reading that header
// back must yield. The read-back flag and password can differ from the typed ones, for example
// when the flag is not 1.
struct WrittenHeadCase {
    const char* name;
    int grade;
    int usePassword;
    std::string password;
    std::string plainHead;
    int readUsePassword;
    std::string readPassword;
};

TEST_F(FileHeadTest, EncryptionWritesTheHeaderAndReadsItBack) {
    // A password is stored only when the flag is exactly 1: a flag of 0 or 2 with "secret" stores
    // a bare header. Trailing spaces and control characters are written into the header but
    // dropped when it is read.
    const std::vector<WrittenHeadCase> cases = {
        {"grade 9, no password", 9, 0, "", HeadText("09", '0', ""), 0, ""},
        {"password kept out without the flag", 9, 0, "secret", HeadText("09", '0', ""), 0, ""},
        {"flag other than 1 stores no password", 9, 2, "secret", HeadText("09", '0', ""), 0, ""},
        {"grade 20 with abc", 20, 1, "abc", HeadText("20", '1', "abc"), 1, "abc"},
        {"Chinese stored as CP936", 4, 1, "中文", HeadText("04", '1', kZhongWenGbk), 1,
         kZhongWenGbk},
        {"twenty CP936 bytes", 1, 1, "一二三四五六七八九十",
         HeadText("01", '1',
                  "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA"
                  "\xAE"),
         1, "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE"},
        {"trailing spaces read back without them", 7, 1, "pass  ", HeadText("07", '1', "pass  "), 1,
         "pass"},
        {"trailing control characters read back without them", 7, 1, "pw\t\r",
         HeadText("07", '1', "pw\t\r"), 1, "pw"},
    };
    const std::string source = PatternBytes(1000);
    // Each row works in its own numbered subdirectory, so an earlier row's "x_加密.bin" never lies
    // under the result's name.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = Path(std::to_string(i));
        std::filesystem::create_directory(dir);
        WriteFileBytes(dir + "/x.bin", source);

        auto job = MakeJob(dir + "/x.bin", OP_ENCRYPT, c.grade, c.usePassword, c.password);
        ASSERT_TRUE(job.EncryptFile()) << job.Summary;
        const std::string stored = ReadFileBytes(dir + "/x_加密.bin");
        // The stored file is the header plus a body exactly as long as the source.
        ASSERT_EQ(stored.size(), source.size() + HEAD_SIZE);
        EXPECT_EQ(PlainHeadOf(stored), c.plainHead);
        EXPECT_EQ(stored, ProtectedBytes(c.plainHead, source, c.grade));

        // The reader job is built with default inputs; ReadFileHead fills Head without decrypting
        // anything.
        auto reader = MakeJob(dir + "/x_加密.bin", OP_DECRYPT);
        ASSERT_TRUE(reader.ReadFileHead());
        EXPECT_EQ(reader.Head.Mark, "DEVAVADU_EN");
        EXPECT_EQ(reader.Head.Grade, c.grade);
        EXPECT_EQ(reader.Head.UsePassword, c.readUsePassword);
        EXPECT_EQ(reader.Head.Password.Text(), c.readPassword);

        // Whatever was typed must open the file again.
        reader.Password = testing_support::SharedPassword(c.password);
        EXPECT_TRUE(reader.DecryptFile()) << reader.Summary;
        EXPECT_EQ(ReadFileBytes(dir + "/x_加密_解密.bin"), source);
    }
}

// The header is written directly with raw CP936 bytes, as if it came from another system. Only a
// typed UTF-8 "中文", with or without trailing spaces, must open the file. A prefix, or the raw
// bytes typed as if they were text, must not.
TEST_F(FileHeadTest, HeaderFromACp936SystemOpensWithTheUtf8Password) {
    struct TypedCase {
        const char* typed;
        bool opens;
    };
    const std::vector<TypedCase> cases = {
        {"中文", true},
        {"中文  ", true},
        {"中", false},
        // Typed text is UTF-8: the raw CP936 bytes are not a valid typing of it.
        {"\xD6\xD0\xCE\xC4", false},
    };
    const std::string source = PatternBytes(5000);
    WriteFileBytes(Path("gbk.bin"), ProtectedBytes(HeadText("07", '1', kZhongWenGbk), source, 7));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The grade passed here is ignored when decrypting; the header's grade 7 is used.
        auto job = MakeJob(Path("gbk.bin"), OP_DECRYPT, 9, 1, c.typed);
        ASSERT_TRUE(job.ReadFileHead());
        EXPECT_EQ(job.Head.Password.Text(), kZhongWenGbk);
        EXPECT_EQ(job.DecryptFile(), c.opens) << job.Summary;
        if (c.opens) {
            EXPECT_EQ(ReadFileBytes(Path("gbk_解密.bin")), source);
            // The decrypted result is removed so the next row starts with nothing under the
            // result's name.
            std::filesystem::remove(testing_support::FsPath(Path("gbk_解密.bin")));
        } else {
            EXPECT_EQ(job.Summary, "密码不正确,无法解密文件");
            EXPECT_FALSE(testing_support::PathExists(Path("gbk_解密.bin")));
        }
    }
}

// valid is what ReadFileHead must return, and mark is the mark it must report either way. The
// grade, flag and password are only checked on valid rows.
struct ProbeCase {
    const char* name;
    std::optional<std::string> content;  // none: no file at all
    bool valid;
    std::string mark;
    std::int32_t grade;
    std::int32_t usePassword;
    std::optional<std::string> password;  // none: not checked
};

// Mark of an invalid file: its first 11 bytes (zero-filled when short), unscrambled, cut at NUL.
std::string UnscrambledMark(std::string content) {
    // Short content is padded with zeros to HEAD_SIZE, so the empty and missing rows derive their
    // mark from an all-zero header. Longer content is cut to HEAD_SIZE.
    content.resize(HEAD_SIZE, '\0');
    const std::string plain = Scramble(content, HEAD_GRADE, false).substr(0, 11);
    return plain.substr(0, plain.find('\0'));
}

std::vector<ProbeCase> ProbeCases() {
    // The signature alone, scrambled as a header is: eleven bytes with no grade, flag or password
    // after it.
    const std::string signatureOnly = Scramble("DEVAVADU_EN", HEAD_GRADE, true);
    // A complete protected file with grade 12, password "key" and a four-byte body, cut to
    // different lengths by several rows.
    const std::string full = ProtectedBytes(HeadText("12", '1', "key"), "body", 12);
    const std::string png =
        std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06", 26);
    // In these rows only grades 01 to 20 are valid, along with the flags '0' and '1'. A file cut
    // anywhere short of a full header is invalid, yet its mark is still read once the signature's
    // bytes are present. A NUL inside the password ends it.
    return {
        {"empty file", "", false, UnscrambledMark(""), 0, 0, std::nullopt},
        {"missing file", std::nullopt, false, UnscrambledMark(""), 0, 0, std::nullopt},
        {"ten bytes of the signature", signatureOnly.substr(0, 10), false,
         UnscrambledMark(signatureOnly.substr(0, 10)), 0, 0, std::nullopt},
        {"foreign file (PNG)", png, false, UnscrambledMark(png), 0, 0, std::nullopt},
        {"signature stored unscrambled", HeadText("09", '0', ""), false,
         UnscrambledMark(HeadText("09", '0', "")), 0, 0, std::nullopt},
        {"mis-cased signature", Scramble("DEVAVADU_en090" + std::string(20, ' '), HEAD_GRADE, true),
         false, "DEVAVADU_en", 0, 0, std::nullopt},
        {"NUL inside the signature",
         Scramble(std::string("DEVAV\0DU_EN090", 14) + std::string(20, ' '), HEAD_GRADE, true),
         false, "DEVAV", 0, 0, std::nullopt},
        {"eleven bytes: the signature and nothing else", signatureOnly, false, "DEVAVADU_EN", 0, 0,
         std::nullopt},
        {"protected file cut to 20 bytes", full.substr(0, 20), false, "DEVAVADU_EN", 0, 0,
         std::nullopt},
        {"protected file cut to 33 bytes", full.substr(0, 33), false, "DEVAVADU_EN", 0, 0,
         std::nullopt},
        {"full header with body", full, true, "DEVAVADU_EN", 12, 1, "key"},
        {"grade 01, flag 0", Scramble(HeadText("01", '0', ""), HEAD_GRADE, true), true,
         "DEVAVADU_EN", 1, 0, ""},
        {"grade 20", Scramble(HeadText("20", '1', "k"), HEAD_GRADE, true), true, "DEVAVADU_EN", 20,
         1, "k"},
        {"grade 00", Scramble(HeadText("00", '0', ""), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"grade 21", Scramble(HeadText("21", '0', ""), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"grade 25", Scramble(HeadText("25", '0', ""), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"grade -5", Scramble(HeadText("-5", '1', "k"), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"grade with a blank", Scramble(HeadText(" 7", '0', ""), HEAD_GRADE, true), false,
         "DEVAVADU_EN", 0, 0, std::nullopt},
        {"grade xx", Scramble(HeadText("xx", '0', ""), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"flag 2", Scramble(HeadText("05", '2', "pw"), HEAD_GRADE, true), false, "DEVAVADU_EN", 0,
         0, std::nullopt},
        {"flag x", Scramble(HeadText("05", 'x', ""), HEAD_GRADE, true), false, "DEVAVADU_EN", 0, 0,
         std::nullopt},
        {"password cut at NUL",
         Scramble(HeadText("05", '1', std::string("ab\0cd", 5)), HEAD_GRADE, true), true,
         "DEVAVADU_EN", 5, 1, "ab"},
    };
}

// What ParseHeader makes of each, for the readers that tell why a file is not
// protected; a missing file has no bytes, as an empty one.
std::map<std::string, HeadKind> ProbeKinds() {
    // The keys must match the names in ProbeCases exactly. The test compares the two sizes, and
    // map::at throws on a name that is missing.
    return {
        {"empty file", HeadKind::Empty},
        {"missing file", HeadKind::Empty},
        {"ten bytes of the signature", HeadKind::Plain},
        {"foreign file (PNG)", HeadKind::Plain},
        {"signature stored unscrambled", HeadKind::Plain},
        {"mis-cased signature", HeadKind::Signature},
        {"NUL inside the signature", HeadKind::Signature},
        {"eleven bytes: the signature and nothing else", HeadKind::Short},
        {"protected file cut to 20 bytes", HeadKind::Short},
        {"protected file cut to 33 bytes", HeadKind::Short},
        {"full header with body", HeadKind::Protected},
        {"grade 01, flag 0", HeadKind::Protected},
        {"grade 20", HeadKind::Protected},
        {"grade 00", HeadKind::Grade},
        {"grade 21", HeadKind::Grade},
        {"grade 25", HeadKind::Grade},
        {"grade -5", HeadKind::Grade},
        {"grade with a blank", HeadKind::Grade},
        {"grade xx", HeadKind::Grade},
        {"flag 2", HeadKind::Flag},
        {"flag x", HeadKind::Flag},
        {"password cut at NUL", HeadKind::Protected},
    };
}

// One row per case, named after it: "protected_file_cut_to_20_bytes".
class ProbeTest : public FileHeadTest, public testing::WithParamInterface<std::size_t> {};

// Builds each row's test name from its case name through RowName.
std::string ProbeRowName(const testing::TestParamInfo<std::size_t>& row) {
    return testing_support::RowName(ProbeCases()[row.param].name);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeTest, testing::Range(std::size_t{0}, ProbeCases().size()),
                         ProbeRowName);

TEST_P(ProbeTest, ReadFileHeadTellsProtectedFilesFromOthers) {
    const std::vector<ProbeCase> cases = ProbeCases();
    const std::map<std::string, HeadKind> kinds = ProbeKinds();
    ASSERT_EQ(kinds.size(), cases.size());
    const std::size_t i = GetParam();
    const auto& c = cases[i];
    // A missing file is parsed as zero bytes, which is why it gets the same kind as the empty
    // file.
    const std::string bytes = c.content.value_or("");
    FILEHEAD parsed;
    // ParseHeader fills parsed.Mark for every kind, not only Protected, so the mark can be checked
    // for each row.
    EXPECT_EQ(
        ParseHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), parsed),
        kinds.at(c.name));
    EXPECT_EQ(parsed.Mark, c.mark);
    const std::string path = Path("probe" + std::to_string(i));
    if (c.content) {
        WriteFileBytes(path, *c.content);
    }
    NewLog();

    auto job = MakeJob(path, OP_DECRYPT);
    job.Position = 5;
    EXPECT_EQ(job.ReadFileHead(), c.valid);
    EXPECT_EQ(job.Head.Mark, c.mark);
    const std::vector<std::string> newLog = NewLog();
    if (c.valid) {
        EXPECT_EQ(job.Head.Grade, c.grade);
        EXPECT_EQ(job.Head.UsePassword, c.usePassword);
        if (c.password) {
            EXPECT_EQ(job.Head.Password.Text(), *c.password);
        }
        EXPECT_TRUE(newLog.empty());
    } else {
        // Every invalid kind gives the same summary and a single probe-miss log entry; the
        // HeadKind only shows through ParseHeader.
        EXPECT_EQ(job.Summary, "The file message is error ");
        EXPECT_EQ(newLog, std::vector<std::string>{testing_support::kProbeMiss});
    }
    // A probe only reads.
    EXPECT_EQ(testing_support::PathExists(path), c.content.has_value());
    if (c.content) {
        EXPECT_EQ(ReadFileBytes(path), *c.content);
    }
}

TEST_F(FileHeadTest, PasswordEndingInBlanksStillDecrypts) {
    const std::string source = PatternBytes(300);
    WriteFileBytes(Path("p.bin"), source);
    auto job = MakeJob(Path("p.bin"), OP_ENCRYPT, 6, 1, "pass  ");
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;

    // The password was stored with its two trailing spaces. Typing it with those spaces, with
    // none, or with a tab instead must all open the file.
    for (const std::string typed : {"pass  ", "pass", "pass\t"}) {
        SCOPED_TRACE("typed \"" + typed + "\"");
        auto decrypt = MakeJob(Path("p_加密.bin"), OP_DECRYPT, 9, 1, typed);
        EXPECT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
        EXPECT_EQ(ReadFileBytes(Path("p_加密_解密.bin")), source);
    }
    // Only trailing blanks are forgiven.
    auto decrypt = MakeJob(Path("p_加密.bin"), OP_DECRYPT, 9, 1, " pass");
    EXPECT_FALSE(decrypt.DecryptFile());
    EXPECT_EQ(decrypt.Summary, "密码不正确,无法解密文件");
}

// An empty source gives a file of exactly HEAD_SIZE bytes: a grade-9 header with flag 0 and no
// body.
TEST_F(FileHeadTest, EmptySourceGivesAHeaderOnly) {
    WriteFileBytes(Path("empty"), "");
    auto job = MakeJob(Path("empty"), OP_ENCRYPT, 9);
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    const std::string stored = ReadFileBytes(Path("empty_加密"));
    EXPECT_EQ(stored.size(), HEAD_SIZE);
    EXPECT_EQ(PlainHeadOf(stored), HeadText("09", '0', ""));
}

// At grade 1 the value added to body byte i is (i + 1) mod 1, which is always 0, so the body is
// stored byte for byte. The size spans two whole blocks plus three bytes.
TEST_F(FileHeadTest, GradeOneStoresTheBodyUnchanged) {
    const std::string source = PatternBytes(2 * BLOCK_SIZE + 3);
    WriteFileBytes(Path("g1"), source);
    auto job = MakeJob(Path("g1"), OP_ENCRYPT, 1);
    ASSERT_TRUE(job.EncryptFile()) << job.Summary;
    const std::string stored = ReadFileBytes(Path("g1_加密"));
    ASSERT_EQ(stored.size(), source.size() + HEAD_SIZE);
    EXPECT_TRUE(stored.compare(HEAD_SIZE, std::string::npos, source) == 0);
}

TEST_F(FileHeadTest, BodyKeystreamRunsOnAcrossBlocks) {
    // Zeros show the added values: 1, 2, ..., g-1, 0, ... from the first body byte to the last.
    const std::string zeros(2 * BLOCK_SIZE + 7, '\0');
    WriteFileBytes(Path("z"), zeros);
    for (const int grade : {3, 7, 13, 20}) {
        SCOPED_TRACE(grade);
        auto job = MakeJob(Path("z"), OP_ENCRYPT, grade);
        ASSERT_TRUE(job.EncryptFile()) << job.Summary;
        const std::string stored = ReadFileBytes(Path("z_加密"));
        ASSERT_EQ(stored.size(), zeros.size() + HEAD_SIZE);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < zeros.size(); ++i) {
            // Adding the keystream to a zero byte leaves just the keystream, so body byte i must
            // equal (i + 1) mod grade. At grade 3 that is 1, 2, 0, 1, 2, as the next check spells
            // out.
            wrong += static_cast<unsigned char>(stored[HEAD_SIZE + i]) !=
                     (i + 1) % static_cast<std::size_t>(grade);
        }
        EXPECT_EQ(wrong, 0u);
        if (grade == 3) {
            EXPECT_EQ(stored.substr(HEAD_SIZE, 5), std::string("\x01\x02\x00\x01\x02", 5));
        }
    }
}

// A file whose header carries the signature but a bad grade, a bad flag or too few bytes must be
// refused by decryption and left unchanged. Encryption must treat the whole of that file, damaged
// header included, as the plain body.
TEST_F(FileHeadTest, DamagedHeaderIsNotDecryptedButEncryptsLikeAnyFile) {
    struct DamagedCase {
        const char* name;
        std::string plainHead;
    };
    const std::vector<DamagedCase> cases = {
        {"grade 00", HeadText("00", '0', "")},
        {"grade 25", HeadText("25", '0', "")},
        {"grade -5", HeadText("-5", '0', "")},
        {"grade xx", HeadText("xx", '0', "")},
        {"flag 2", HeadText("04", '2', "pw")},
        {"flag 7", HeadText("04", '7', "secret")},
        {"cut to 20 bytes", HeadText("09", '0', "").substr(0, 20)},
    };
    const std::string body = PatternBytes(BLOCK_SIZE + 10);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = Path(std::to_string(i));
        std::filesystem::create_directory(dir);
        const std::string stored =
            Scramble(c.plainHead, HEAD_GRADE, true) + (c.plainHead.size() == HEAD_SIZE ? body : "");
        WriteFileBytes(dir + "/odd", stored);
        NewLog();

        // Even with in-place replacement and a password, the refusal must leave the file byte for
        // byte as it was.
        auto decrypt = MakeJob(dir + "/odd", OP_DECRYPT, 9, 1, "pw", true);
        EXPECT_FALSE(decrypt.DecryptFile());
        EXPECT_EQ(decrypt.Summary, "文件不是加密文件,无法进行解密操作!");
        EXPECT_EQ(NewLog(), (std::vector<std::string>{
                                testing_support::kProbeMiss,
                                "The action was stopped, because the file was not encrypt!"}));
        EXPECT_TRUE(ReadFileBytes(dir + "/odd") == stored) << "the file was changed";

        auto encrypt = MakeJob(dir + "/odd", OP_ENCRYPT, 6);
        ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
        // The expected result wraps all of the stored bytes, damaged header included, as the body
        // of a grade-6 file.
        EXPECT_TRUE(ReadFileBytes(dir + "/odd_加密") ==
                    ProtectedBytes(HeadText("06", '0', ""), stored, 6));
    }
}

}  // namespace
