// The protected file format: a 34-byte header, scrambled with HEAD_GRADE, followed
// by the source's bytes scrambled with the file's grade:
//   "DEVAVADU_EN" | grade, 2 digits | password flag, 1 digit | password (CP936), 20 bytes
//   space-padded
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Secret.h"

inline constexpr std::size_t BLOCK_SIZE = 102400;
// Grade of the header's scrambling; never stored, so it must never change.
inline constexpr int HEAD_GRADE = 13;
inline constexpr std::size_t HEAD_SIZE = 34;
// The first bytes of every header before scrambling.
inline constexpr char HEAD_SIGNATURE[] = "DEVAVADU_EN";
inline constexpr std::size_t HEAD_SIGNATURE_SIZE = sizeof HEAD_SIGNATURE - 1;
inline constexpr std::size_t PASSWORD_SIZE = 20;
inline constexpr int MIN_GRADE = 1;
inline constexpr int MAX_GRADE = 20;

// Values read from an unscrambled header.
struct FILEHEAD {
    std::string Mark;
    std::int32_t Grade = 0;
    std::int32_t UsePassword = 0;
    // CP936 bytes as stored, without the trailing padding.
    platform::Secret Password;
};

// The reader's form of a password: cut at the first zero byte, trailing spaces and
// control characters removed. Applied to stored and typed passwords alike, so a
// password ending in blanks still matches itself. A part of `password`, not a copy.
std::string_view NormalizePassword(std::string_view password);

// Empty: nothing left once trailing blanks are removed, so it would protect nothing.
enum class PasswordFault { None, NotCp936, Empty, TooLong };
// Whether a typed password fits a header; `bytes` receives its CP936 form.
PasswordFault HeaderPassword(const std::string& typed, platform::Secret& bytes);
