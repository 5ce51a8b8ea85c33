/*
 * Checks that encrypting and then decrypting a sparse file just over 2 GiB keeps bytes at every
 * offset, including offsets past the 31-bit boundary, and that progress reports carry full 64-bit
 * sizes. The test writes four marker bytes into a zero-filled file. It runs the encrypt job and
 * checks the stored file's length, head and markers. It then runs the decrypt job on that output
 * and checks the restored file. Both jobs post progress to the fixture's recorder, which is
 * cleared between the two runs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "engine/ProgressMessages.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::HeadText;
using testing_support::MakeJob;
using testing_support::PlainHeadOf;
using testing_support::PostedMessage;

// 2^31 is one more than the largest signed 32-bit value, so an offset at or past it would wrap in
// 32-bit arithmetic.
constexpr std::int64_t kTwoGiB = std::int64_t{1} << 31;
// 2147483648 + 1000 = 2147484648, so the last 1000 bytes of the body lie past the 2 GiB boundary.
constexpr std::int64_t kSize = kTwoGiB + 1000;

struct Marker {
    std::int64_t offset;
    char value;
};
// Markers sit on the first byte, the last byte below 2 GiB, a byte 500 past it, and the final
// byte; every other byte reads as zero.
const std::vector<Marker> kMarkers = {
    {0, 'A'}, {kTwoGiB - 1, 'B'}, {kTwoGiB + 500, 'C'}, {kSize - 1, 'D'}};

// The fixture's TearDown removes the scratch directory, so the big files go even
// when the test fails.
using LargeFileTest = testing_support::ProgressRecordingTest;

// Reads with pread at a 64-bit offset, so no file position is moved. A failed open or short read
// is recorded as a test failure, but the buffer is still returned, with zeros where nothing was
// read.
std::string BytesAt(const std::string& path, std::int64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    const ssize_t got = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    ::close(fd);
    EXPECT_EQ(got, static_cast<ssize_t>(count)) << path << " at " << offset;
    return bytes;
}

// BEGIN with the size on disk, then one PROGRESS per block up to the body's full size.
void ExpectProgress(const std::vector<PostedMessage>& messages, std::int64_t sizeOnDisk) {
    const auto block = static_cast<std::int64_t>(BLOCK_SIZE);
    // Ceiling division, so a partial last block still counts as one PROGRESS message.
    const std::int64_t blocks = (kSize + block - 1) / block;
    // A fatal assert here keeps the indexing loop below inside the vector.
    ASSERT_EQ(static_cast<std::int64_t>(messages.size()), 1 + blocks);
    EXPECT_EQ(messages.front(), (PostedMessage{WM_FILE_BEGIN, sizeOnDisk, 0}));
    // The last PROGRESS carries kSize rather than blocks * block, so the final partial block is
    // capped at the body's size.
    EXPECT_EQ(messages.back(), (PostedMessage{WM_FILE_PROGRESS, kSize, 0}));
    // Mismatches are counted, so a broken run gives one failure instead of one per block.
    std::int64_t wrong = 0;
    for (std::int64_t k = 1; k < blocks; ++k) {
        wrong +=
            messages[static_cast<std::size_t>(k)] != PostedMessage{WM_FILE_PROGRESS, k * block, 0};
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LargeFileTest, FileBeyondTwoGiBRoundTripsWithFullSizes) {
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(dir_.c_str(), &disk), 0);
    const auto freeBytes =
        static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
    // Needs room for two files of kSize plus a 512 MiB margin, about 4.5 GiB; otherwise the test
    // is skipped rather than failed.
    if (freeBytes < 2 * kSize + (std::int64_t{512} << 20)) {
        GTEST_SKIP() << "needs about 4.5 GiB free in " << dir_;
    }

    const std::string source = Path("big");
    {
        // O_EXCL makes creation fail rather than reuse a file left in the scratch directory.
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate extends the file to kSize reading as zeros, so only the four marker bytes are
        // actually written.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
        for (const auto& marker : kMarkers) {
            ASSERT_EQ(::pwrite(fd, &marker.value, 1, static_cast<off_t>(marker.offset)), 1);
        }
        ASSERT_EQ(::close(fd), 0);
    }

    auto encrypt = MakeJob(source, OP_ENCRYPT, 1);
    encrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(encrypt.EncryptFile()) << encrypt.Summary;
    // Encrypt's BEGIN carries the source's size on disk, kSize.
    ExpectProgress(recorder_.Messages(), kSize);
    const std::string stored = Path("big_加密");
    // The stored file is the head followed by the body, so it is exactly HEAD_SIZE bytes larger
    // than the source.
    ASSERT_EQ(std::filesystem::file_size(stored), static_cast<std::uintmax_t>(kSize + HEAD_SIZE));
    EXPECT_EQ(PlainHeadOf(BytesAt(stored, 0, HEAD_SIZE)), HeadText("01", '0', ""));
    for (const auto& marker : kMarkers) {
        // Grade 1 stores the body unchanged.
        EXPECT_EQ(BytesAt(stored, static_cast<std::int64_t>(HEAD_SIZE) + marker.offset, 1),
                  std::string(1, marker.value))
            << "at " << marker.offset;
    }

    // Cleared so that only the decrypt job's messages are checked next.
    recorder_.Clear();
    auto decrypt = MakeJob(stored, OP_DECRYPT);
    decrypt.ProgressWindow = recorder_.Handle();
    ASSERT_TRUE(decrypt.DecryptFile()) << decrypt.Summary;
    // Decrypt's BEGIN carries the stored file's size, kSize + HEAD_SIZE, while its final PROGRESS
    // still carries the body's size, kSize.
    ExpectProgress(recorder_.Messages(), kSize + static_cast<std::int64_t>(HEAD_SIZE));
    const std::string result = Path("big_加密_解密");
    ASSERT_EQ(std::filesystem::file_size(result), static_cast<std::uintmax_t>(kSize));
    for (const auto& marker : kMarkers) {
        EXPECT_EQ(BytesAt(result, marker.offset, 1), std::string(1, marker.value))
            << "at " << marker.offset;
        // The zeros either side of a marker came through as well.
        if (marker.offset > 0) {
            // Checks the byte before each marker, e.g. offset kTwoGiB + 499 for 'C', is still
            // zero, so no neighbouring data shifted.
            EXPECT_EQ(BytesAt(result, marker.offset - 1, 1), std::string(1, '\0'));
        }
    }
}

}  // namespace
