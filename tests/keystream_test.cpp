/*
 * Checks KeystreamEncode and KeystreamDecode against ReferenceKeystream and against each other.
 * Both transform a buffer in place for a grade and update a position passed by reference. The
 * tests rely on that position carrying across calls: any split of a buffer into blocks must give
 * the same bytes and end position as one call. Known values pin the per-byte additions, the
 * wrap-around mod 256, and the cases that change nothing.
 */
#include "engine/Keystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/ReferenceKeystream.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<unsigned char> Bytes(std::size_t size) {
    const std::string pattern = testing_support::PatternBytes(size);
    return std::vector<unsigned char>(pattern.begin(), pattern.end());
}

TEST(Keystream, MatchesReferenceForEveryGradeAndStartPosition) {
    // Long enough for several wide strides plus a ragged tail.
    const auto source = Bytes(3 * 4096 + 37);
    // Grades -1, 0 and 21 lie outside 1..20, and the starts include negatives, so the reference
    // also fixes what happens on bad input.
    for (int grade = -1; grade <= 21; ++grade) {
        for (std::int32_t start : {0, 1, 5, 19, 25, -3, -40}) {
            for (const bool encode : {true, false}) {
                auto expected = source;
                auto actual = source;
                std::int32_t expectedPosition = start;
                std::int32_t actualPosition = start;
                // Each side gets its own copy of the buffer and the position, and both must end
                // equal.
                ReferenceKeystream(expected.data(), static_cast<std::ptrdiff_t>(expected.size()),
                                   grade, expectedPosition, encode);
                (encode ? KeystreamEncode : KeystreamDecode)(
                    actual.data(), static_cast<std::ptrdiff_t>(actual.size()), grade,
                    actualPosition);
                ASSERT_EQ(actual, expected)
                    << "grade " << grade << " start " << start << " encode " << encode;
                ASSERT_EQ(actualPosition, expectedPosition)
                    << "grade " << grade << " start " << start;
            }
        }
    }
}

TEST(Keystream, AnyBlockSplitGivesTheSameBytes) {
    const auto source = Bytes(250000);
    for (int grade = 1; grade <= 20; ++grade) {
        auto whole = source;
        std::int32_t wholePosition = 0;
        KeystreamEncode(whole.data(), static_cast<std::ptrdiff_t>(whole.size()), grade,
                        wholePosition);
        // Block sizes of 1 byte, primes, values around 4096 and a large stride end blocks at many
        // different positions; 99991 leaves a last block of 50018 bytes.
        for (const std::size_t block : {1u, 5u, 7u, 4095u, 4097u, 102400u, 99991u}) {
            auto split = source;
            std::int32_t position = 0;
            // The position left by one call is where the next block starts; resetting it would
            // restart the stream.
            for (std::size_t offset = 0; offset < split.size(); offset += block) {
                const std::size_t count = std::min(block, split.size() - offset);
                KeystreamEncode(split.data() + offset, static_cast<std::ptrdiff_t>(count), grade,
                                position);
            }
            ASSERT_EQ(split, whole) << "grade " << grade << " block " << block;
            ASSERT_EQ(position, wholePosition);
            // Decoding in another split undoes it.
            position = 0;
            // Blocks of block + 3 cut at different boundaries from the ones the encoding used.
            for (std::size_t offset = 0; offset < split.size(); offset += block + 3) {
                const std::size_t count = std::min(block + 3, split.size() - offset);
                KeystreamDecode(split.data() + offset, static_cast<std::ptrdiff_t>(count), grade,
                                position);
            }
            ASSERT_EQ(split, source) << "grade " << grade << " block " << block;
        }
    }
}

TEST(Keystream, KnownValues) {
    // Grade 3 adds 1, 2, 0, 1, ... and leaves the position at 1 after 4 bytes.
    std::vector<unsigned char> bytes(4, 10);
    std::int32_t position = 0;
    KeystreamEncode(bytes.data(), 4, 3, position);
    // From position 0 the additions are 1, 2, 0, 1, so 10 becomes 11, 12, 10, 11.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{11, 12, 10, 11}));
    EXPECT_EQ(position, 1);

    // Bytes wrap around 256 both ways.
    unsigned char wrap = 0xFF;
    position = 1;
    // At position 1, grade 5 adds 2: 0xFF + 2 = 0x101, kept as 0x01. Decoding from the same
    // position subtracts it back to 0xFF.
    KeystreamEncode(&wrap, 1, 5, position);
    EXPECT_EQ(wrap, 0x01);
    position = 1;
    KeystreamDecode(&wrap, 1, 5, position);
    EXPECT_EQ(wrap, 0xFF);

    // Grade 1 adds nothing; invalid grades and lengths change neither buffer nor position.
    struct NoChange {
        int grade;
        std::ptrdiff_t length;
        std::int32_t position;
    };
    for (const NoChange& c : {NoChange{1, 8, 0}, NoChange{0, 8, 4}, NoChange{21, 8, 4},
                              NoChange{-1, 8, 4}, NoChange{9, 0, 4}, NoChange{9, -5, 4}}) {
        std::vector<unsigned char> buffer(8, 0x41);
        std::int32_t p = c.position;
        KeystreamEncode(buffer.data(), c.length, c.grade, p);
        EXPECT_EQ(buffer, std::vector<unsigned char>(8, 0x41)) << "grade " << c.grade;
        // Grade 1 starts at position 0 and expects 0; every other row expects its start position
        // of 4 to be left as it was.
        EXPECT_EQ(p, c.grade == 1 ? 0 : c.position) << "grade " << c.grade;
    }
}

}  // namespace
