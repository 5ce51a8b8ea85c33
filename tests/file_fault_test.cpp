// A failing disk played through the file layer's seam, the same on Linux and on
// Windows (where no volume can be filled under Wine): every failure leaves the
// source as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "platform/File.h"
#include "tests/support/FileFault.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::FileCall;
using testing_support::FileFaultScope;
using testing_support::FileStepScope;
using testing_support::HeadText;
using testing_support::kProbeMiss;
using testing_support::MakeJob;
using testing_support::PatternBytes;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Fixture for the fault cases; each case rewrites the same path before running its job.
class FileFaultTest : public testing_support::ScratchDirTest {
  protected:
    // Writes what `operation` starts from at `path` (a protected file to decrypt)
    // and starts a fresh log; returns the bytes written.
    std::string PutSource(const std::string& path, std::int32_t operation,
                          const std::string& plain) {
        // Decryption needs a protected source, so the plain bytes are wrapped in a grade-9,
        // password-less header and body. Encryption starts from the plain bytes as they are.
        std::string bytes =
            operation == OP_ENCRYPT ? plain : ProtectedBytes(HeadText("09", '0', ""), plain, 9);
        WriteFileBytes(path, bytes);
        // Calling NewLog here drops whatever earlier steps logged, so the next NewLog call returns
        // only the job's own entries.
        NewLog();
        return bytes;
    }
};

// Each row makes one kind of file call fail with an errno. It then checks that the summary and the
// log name that errno, that only the source remains in the directory, and that the source's bytes
// are unchanged.
TEST_F(FileFaultTest, FailedCallRemovesTheTempAndKeepsTheSource) {
    enum class Names { Temp, Source };
    struct FaultCase {
        const char* name;
        std::int32_t operation;
        bool replace;
        FileCall call;
        // For reads and writes, the number of bytes allowed through before the call fails: a write
        // ending exactly at this mark still succeeds, as WriteUpToTheMarkStillLands shows.
        std::size_t afterBytes;
        int error;
        const char* summary;
        const char* logEntry;
        // Which file the log entry names: the temporary "<path>.tmp" for failures while writing,
        // syncing or closing, and the source itself for read failures.
        Names logged;
    };
    const char* const kWriteSummary = "写入临时文件出错";
    const char* const kReadSummary = "读取文件出错";
    // The 150,000-byte mark lies well inside the 1 MiB body, while the 20-byte mark falls in the
    // header. Sync and Close rows fail on their first call.
    const std::vector<FaultCase> cases = {
        {"encrypt, disk full in the body", OP_ENCRYPT, false, FileCall::Write, 150000, ENOSPC,
         kWriteSummary, " write error", Names::Temp},
        {"encrypt in place, disk full in the body", OP_ENCRYPT, true, FileCall::Write, 150000,
         ENOSPC, kWriteSummary, " write error", Names::Temp},
        {"encrypt, disk full in the header", OP_ENCRYPT, false, FileCall::Write, 20, ENOSPC,
         kWriteSummary, " write error", Names::Temp},
        {"decrypt in place, disk full in the body", OP_DECRYPT, true, FileCall::Write, 150000,
         ENOSPC, kWriteSummary, " write error", Names::Temp},
        {"encrypt, sync fails", OP_ENCRYPT, false, FileCall::Sync, 1, EIO, kWriteSummary,
         " write error", Names::Temp},
        {"decrypt in place, sync fails", OP_DECRYPT, true, FileCall::Sync, 1, EIO, kWriteSummary,
         " write error", Names::Temp},
        {"encrypt, close fails", OP_ENCRYPT, false, FileCall::Close, 1, EIO, kWriteSummary,
         " write error", Names::Temp},
        {"encrypt in place, close fails", OP_ENCRYPT, true, FileCall::Close, 1, EIO, kWriteSummary,
         " write error", Names::Temp},
        {"encrypt, source read fails midway", OP_ENCRYPT, false, FileCall::Read, 150000, EIO,
         kReadSummary, " read error", Names::Source},
        {"decrypt in place, source read fails midway", OP_DECRYPT, true, FileCall::Read, 150000,
         EIO, kReadSummary, " read error", Names::Source},
    };
    // 1 << 20 is 1,048,576 bytes, far past every mark in the table, so each body fault strikes
    // mid-file.
    const std::string plain = PatternBytes(1 << 20);
    const std::string path = Path("big.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is written again for each row, so a row that changed it can't hide that from
        // the rows after it.
        const std::string before = PutSource(path, c.operation, plain);

        auto job = MakeJob(path, c.operation, 9, 0, "", c.replace);
        bool ok = true;
        {
            // The fault lives only for this block; the reads and listings used by the checks below
            // run without it.
            const FileFaultScope fault(c.call, c.afterBytes, c.error);
            ok = c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile();
        }

        // Both the summary and the log entry must end with this errno's text after ": ".
        const std::string reason = platform::ErrorText(c.error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(job.Summary, std::string(c.summary) + ": " + reason);
        std::vector<std::string> expectedLog;
        // Encryption first probes its plain source for a header, and the miss is logged before the
        // failure. Decryption of a protected source logs no such entry.
        if (c.operation == OP_ENCRYPT) {
            expectedLog.push_back(kProbeMiss);
        }
        const std::string named = c.logged == Names::Temp ? path + ".tmp" : path;
        expectedLog.push_back(named + c.logEntry + ": " + reason);
        EXPECT_EQ(NewLog(), expectedLog);
        // A listing holding only big.bin shows that no ".tmp" file was left behind, whether the
        // job replaces in place or not.
        EXPECT_EQ(Listing(), std::vector<std::string>{"big.bin"});
        // The bytes are compared with == inside EXPECT_TRUE so that a failure does not print a
        // megabyte of data.
        EXPECT_TRUE(ReadFileBytes(path) == before) << "the source was changed";
    }
}

// Instead of failing a call with an errno, FileStepScope runs a callback before the named file
// step. Here that callback throws std::bad_alloc, and the job must turn the throw into a failed
// file with the memory summary.
TEST_F(FileFaultTest, FailedAllocationFailsTheFileAndRemovesTheTemp) {
    struct AllocationCase {
        const char* name;
        std::int32_t operation;
        bool replace;
        // The step before which an allocation fails.
        FileCall call;
        // When true, the job stops at JobEnd::Prepared and the test finishes the rename itself
        // through SyncPrepared and CommitPrepared.
        bool commitLater;
    };
    const std::vector<AllocationCase> cases = {
        {"encrypt, before the temporary file", OP_ENCRYPT, false, FileCall::Create, false},
        {"encrypt, while writing", OP_ENCRYPT, false, FileCall::Write, false},
        {"encrypt in place, while writing", OP_ENCRYPT, true, FileCall::Write, false},
        {"decrypt in place, at the commit", OP_DECRYPT, true, FileCall::Rename, false},
        {"encrypt, at a later commit", OP_ENCRYPT, false, FileCall::Rename, true},
    };
    // 300,000 bytes is enough for the failing Write step to come with body data still to write.
    const std::string plain = PatternBytes(300000);
    const std::string path = Path("big.bin");
    const std::string reason = platform::ErrorText(ENOMEM);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = PutSource(path, c.operation, plain);

        auto job = MakeJob(path, c.operation, 9, 0, "", c.replace);
        job.CommitLater = c.commitLater;
        bool ok = true;
        {
            const FileStepScope noMemory(c.call, [] { throw std::bad_alloc(); });
            ok = c.operation == OP_ENCRYPT ? job.EncryptFile() : job.DecryptFile();
            // With CommitLater, EncryptFile only prepares the result. The Rename step, and so the
            // throw, then happens inside CommitPrepared, which is passed SyncPrepared's result.
            if (c.commitLater) {
                ASSERT_EQ(job.End, JobEnd::Prepared) << job.Summary;
                ok = job.CommitPrepared(job.SyncPrepared());
            }
        }

        EXPECT_FALSE(ok);
        // End must fall back to NotDone even after the job had reached Prepared.
        EXPECT_EQ(job.End, JobEnd::NotDone);
        EXPECT_EQ(job.Summary, "内存不足: " + reason);
        // Only the last entry is checked, because encryption rows begin with the probe-miss entry.
        EXPECT_EQ(NewLog().back(), path + " ran out of memory: " + reason);
        EXPECT_EQ(Listing(), std::vector<std::string>{"big.bin"});
        EXPECT_TRUE(ReadFileBytes(path) == before) << "the source was changed";
    }
}

TEST_F(FileFaultTest, DiskErrorWhileEarlierChunksAreWaitedForFailsTheFile) {
    // Long enough that the job waits for its first chunks to reach the disk well
    // before its final sync: an error reported there fails the file the same way.
    const std::string path = Path("long.bin");
    // Two chunks beyond the write-back lag, so the job waits on earlier chunks before it reaches
    // the end.
    const std::string plain = PatternBytes((kWriteBackLag + 2) * kChunkSize);
    WriteFileBytes(path, plain);
    NewLog();
    auto job = MakeJob(path, OP_ENCRYPT);
    bool ok = true;
    {
        // The Sync fault uses kChunkSize as its mark, so it applies to the waits on earlier chunks
        // described above and not only to the last sync.
        const FileFaultScope fault(FileCall::Sync, kChunkSize, EIO);
        ok = job.EncryptFile();
    }
    const std::string reason = platform::ErrorText(EIO);
    EXPECT_FALSE(ok);
    EXPECT_EQ(job.Summary, "写入临时文件出错: " + reason);
    EXPECT_EQ(NewLog(),
              (std::vector<std::string>{kProbeMiss, path + ".tmp write error: " + reason}));
    EXPECT_EQ(Listing(), std::vector<std::string>{"long.bin"});
    EXPECT_TRUE(ReadFileBytes(path) == plain) << "the source was changed";
}

TEST_F(FileFaultTest, WriteUpToTheMarkStillLands) {
    // A write that ends exactly at the mark is whole; the next byte fails.
    const std::string path = Path("part.bin");
    platform::FolderHandle folder;
    // FolderHandle::Open and File::CreateExclusive both report success as 0; the file is created
    // in the scratch directory with mode 0600.
    ASSERT_EQ(folder.Open(dir_), 0);
    platform::File file;
    ASSERT_EQ(file.CreateExclusive(folder, "part.bin", 0600), 0);
    {
        const FileFaultScope fault(FileCall::Write, 10, ENOSPC);
        // Exactly ten bytes reach the mark and are all written. The next write crosses it and gets
        // ENOSPC.
        EXPECT_EQ(file.WriteAll("0123456789", 10), 0);
        EXPECT_EQ(file.WriteAll("abcdef", 6), ENOSPC);
    }
    // After the scope ends, writes succeed again. The final content shows that the failed "abcdef"
    // left nothing behind and "xyz" follows the ten bytes directly.
    EXPECT_EQ(file.WriteAll("xyz", 3), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(ReadFileBytes(path), "0123456789xyz");
}

// The same job with no fault installed must succeed and leave the source and its "_加密" result.
TEST_F(FileFaultTest, WithoutAFaultTheJobSucceeds) {
    const std::string path = Path("ok.bin");
    WriteFileBytes(path, PatternBytes(300000));
    auto job = MakeJob(path, OP_ENCRYPT);
    EXPECT_TRUE(job.EncryptFile()) << job.Summary;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"ok.bin", "ok_加密.bin"}));
}

}  // namespace
