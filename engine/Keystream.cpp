#include "engine/Keystream.h"

namespace {

constexpr int kMaxGrade = 20;
// Bytes handled per stride; the pattern table is this plus one period long so
// that a stride may start at any phase of the period.
constexpr std::size_t kStride = 4096;

// Pattern for grade g: entry k is (k + 1) mod g, the value added at phase k.
// Plain arrays and no division keep the table within clang's constexpr step limit.
struct Patterns {
    unsigned char Bytes[kMaxGrade + 1][kStride + kMaxGrade];
};

constexpr Patterns MakePatterns() {
    Patterns patterns{};
    for (int grade = 1; grade <= kMaxGrade; ++grade) {
        unsigned char value = grade == 1 ? 0 : 1;
        for (unsigned char& entry : patterns.Bytes[grade]) {
            entry = value;
            value = static_cast<unsigned char>(value + 1 == grade ? 0 : value + 1);
        }
    }
    return patterns;
}

constexpr auto kPatterns = MakePatterns();

template <bool Encode>
void Apply(unsigned char* buffer, std::ptrdiff_t length, int grade, std::int32_t& position) {
    if (grade < 1 || grade > kMaxGrade || length <= 0) {
        return;
    }
    // A position left outside 0..grade-1 by a caller (negative, or from another
    // grade) is stepped byte by byte, as C's % does, until it is in range.
    std::int64_t phase = position;
    while (length > 0 && (phase < 0 || phase >= grade)) {
        phase = (phase + 1) % grade;
        const auto step = static_cast<unsigned char>(phase);
        *buffer = static_cast<unsigned char>(Encode ? *buffer + step : *buffer - step);
        ++buffer;
        --length;
    }
    if (length == 0) {
        position = static_cast<std::int32_t>(phase);
        return;
    }
    const unsigned char* pattern = kPatterns.Bytes[grade];
    auto remaining = static_cast<std::size_t>(length);
    auto start = static_cast<std::size_t>(phase);
    while (remaining > 0) {
        const std::size_t count = remaining < kStride ? remaining : kStride;
        const unsigned char* add = pattern + start;
        // Plain byte arithmetic over a contiguous stride: the compiler turns this into wide vector
        // adds.
        for (std::size_t i = 0; i < count; ++i) {
            buffer[i] =
                static_cast<unsigned char>(Encode ? buffer[i] + add[i] : buffer[i] - add[i]);
        }
        buffer += count;
        remaining -= count;
        start = (start + count) % static_cast<std::size_t>(grade);
    }
    position = static_cast<std::int32_t>(start);
}

}  // namespace

void KeystreamEncode(unsigned char* buffer, std::ptrdiff_t length, int grade,
                     std::int32_t& position) {
    Apply<true>(buffer, length, grade, position);
}

void KeystreamDecode(unsigned char* buffer, std::ptrdiff_t length, int grade,
                     std::int32_t& position) {
    Apply<false>(buffer, length, grade, position);
}
