// The protected file format: a 34-byte header, scrambled with HEAD_GRADE, followed
// by the source's bytes scrambled with the file's grade:
//   "DEVAVADU_EN" | grade, 2 digits | password flag, 1 digit | password (CP936), 20 bytes
//   space-padded
#pragma once

#include <array>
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
// Where the fields after the signature start.
inline constexpr std::size_t kGradeOffset = 11;
inline constexpr std::size_t kFlagOffset = 13;
inline constexpr std::size_t kPasswordOffset = 14;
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

// What the first bytes of a file make of it. Only Protected is a protected file;
// the others say why not, for readers that report it.
enum class HeadKind {
    Protected,
    Empty,      // no bytes at all
    Plain,      // no signature: an ordinary file
    Short,      // the signature, but fewer than HEAD_SIZE bytes
    Signature,  // most of the signature's bytes but not all: a damaged header
    Grade,      // a grade field other than "01".."20"
    Flag,       // a password flag other than "0" or "1"
};

// The header of a file protected at `grade`, before its scrambling: the signature,
// the grade and password flag as digits, then `passwordBytes` (CP936, at most
// PASSWORD_SIZE bytes) padded with spaces.
std::array<unsigned char, HEAD_SIZE> PlainHeader(int grade, bool usePassword,
                                                 const platform::Secret& passwordBytes);

// Judges the first `count` bytes of a file as stored (those past HEAD_SIZE are not
// looked at): unscrambles them and checks signature, grade and flag. `head` gets
// the values of a protected file, and only the Mark otherwise.
HeadKind ParseHeader(const unsigned char* stored, std::size_t count, FILEHEAD& head);

// The reader's form of a password: cut at the first zero byte, trailing spaces and
// control characters removed. Applied to stored and typed passwords alike, so a
// password ending in blanks still matches itself. A part of `password`, not a copy.
std::string_view NormalizePassword(std::string_view password);

// Empty: nothing left once trailing blanks are removed, so it would protect nothing.
enum class PasswordFault { None, NotCp936, Empty, TooLong };
// Whether a typed password fits a header; `bytes` receives its CP936 form.
PasswordFault HeaderPassword(const std::string& typed, platform::Secret& bytes);

// Whether a typed password, as HeaderPassword judged and converted it, is the one
// a header stores; one CP936 cannot express matches none.
bool PasswordMatches(PasswordFault fault, const platform::Secret& typedBytes,
                     const platform::Secret& stored);
