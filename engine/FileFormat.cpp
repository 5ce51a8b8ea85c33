/*
 * Reads and builds the protected-file header. ParseHeader copies up to HEAD_SIZE stored bytes into
 * a zero-filled area and unscrambles it with HEAD_GRADE from position 0. JudgeHeader then
 * classifies the area and fills FILEHEAD, and the area is wiped afterwards. PlainHeader lays out
 * an unscrambled header. NormalizePassword gives the form in which HeaderPassword and
 * PasswordMatches compare typed and stored passwords.
 */
#include "engine/FileFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/Keystream.h"
#include "platform/Encoding.h"

namespace {

// A mark that keeps this many of the signature's bytes was one that got damaged;
// the unscrambled start of an ordinary file comes nowhere near.
constexpr std::size_t kDamagedMarkMatches = 8;

std::string CutAtZero(const unsigned char* bytes, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    // strnlen never looks past size, so a mark without a zero byte keeps all its bytes.
    return std::string(text, strnlen(text, size));
}

// The grade field: exactly two digits, "01" to "20" as written; anything else is -1.
int GradeField(const unsigned char* bytes) {
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(bytes[0]) || !isDigit(bytes[1])) {
        return -1;
    }
    // For example, "07" gives 7 and is accepted, while "00" or "21" fall outside
    // MIN_GRADE..MAX_GRADE and give -1.
    const int grade = (bytes[0] - '0') * 10 + (bytes[1] - '0');
    return grade >= MIN_GRADE && grade <= MAX_GRADE ? grade : -1;
}

HeadKind JudgeHeader(const unsigned char* area, std::size_t count, FILEHEAD& head) {
    // Taken before any check, so even a plain file reports what its first bytes unscramble to.
    head.Mark = CutAtZero(area, HEAD_SIGNATURE_SIZE);
    if (count == 0) {
        return HeadKind::Empty;
    }
    if (head.Mark != HEAD_SIGNATURE) {
        std::size_t matches = 0;
        for (std::size_t i = 0; i < HEAD_SIGNATURE_SIZE; ++i) {
            // For example, 9 of 11 signature bytes matching in a full-length header counts as
            // damaged; a shorter file, or fewer than 8 matches, counts as Plain.
            matches += area[i] == static_cast<unsigned char>(HEAD_SIGNATURE[i]) ? 1 : 0;
        }
        return count >= HEAD_SIZE && matches >= kDamagedMarkMatches ? HeadKind::Signature
                                                                    : HeadKind::Plain;
    }
    // The signature is intact, but the file ends before the password field, and the zero-filled
    // rest is not judged.
    if (count < HEAD_SIZE) {
        return HeadKind::Short;
    }
    const int grade = GradeField(area + kGradeOffset);
    if (grade < 0) {
        return HeadKind::Grade;
    }
    const unsigned char flag = area[kFlagOffset];
    if (flag != '0' && flag != '1') {
        return HeadKind::Flag;
    }
    head.Grade = grade;
    head.UsePassword = flag - '0';
    // Straight from the area into the secret: no other copy.
    const std::string_view stored(reinterpret_cast<const char*>(area + kPasswordOffset),
                                  PASSWORD_SIZE);
    // Normalized here, so the space padding written by PlainHeader plays no part when passwords
    // are compared.
    head.Password = platform::Secret(std::string(NormalizePassword(stored)));
    return HeadKind::Protected;
}

}  // namespace

std::array<unsigned char, HEAD_SIZE> PlainHeader(int grade, bool usePassword,
                                                 const platform::Secret& passwordBytes) {
    std::array<unsigned char, HEAD_SIZE> head{};
    std::memcpy(head.data(), HEAD_SIGNATURE, HEAD_SIGNATURE_SIZE);
    char digits[4];
    // Grade 7 with a password gives "071"; only those 3 characters are copied, not the terminator.
    std::snprintf(digits, sizeof digits, "%02d%1d", grade, usePassword ? 1 : 0);
    std::memcpy(head.data() + kGradeOffset, digits, 3);
    // Spaces are written first, then the password over them, cut at PASSWORD_SIZE; a 5-byte
    // password leaves 15 spaces.
    std::memset(head.data() + kPasswordOffset, ' ', PASSWORD_SIZE);
    std::memcpy(head.data() + kPasswordOffset, passwordBytes.Text().data(),
                std::min(passwordBytes.Text().size(), PASSWORD_SIZE));
    return head;
}

HeadKind ParseHeader(const unsigned char* stored, std::size_t count, FILEHEAD& head) {
    head = FILEHEAD{};
    // count keeps the true length up to HEAD_SIZE, so JudgeHeader can still tell Empty and Short
    // apart.
    count = std::min(count, HEAD_SIZE);
    // A shorter file leaves the rest zero, as a reader of the format sees it.
    unsigned char area[HEAD_SIZE] = {};
    std::memcpy(area, stored, count);
    std::int32_t position = 0;
    KeystreamDecode(area, HEAD_SIZE, HEAD_GRADE, position);
    const HeadKind kind = JudgeHeader(area, count, head);
    platform::Wipe(area, sizeof area);
    return kind;
}

std::string_view NormalizePassword(std::string_view password) {
    // For example, "abc \t\0xyz" becomes "abc".
    std::string_view normal = password.substr(0, password.find('\0'));
    while (!normal.empty() &&
           (static_cast<unsigned char>(normal.back()) <= ' ' || normal.back() == '\x7f')) {
        normal.remove_suffix(1);
    }
    return normal;
}

PasswordFault HeaderPassword(const std::string& typed, platform::Secret& bytes) {
    auto converted = platform::Utf8ToCp936(typed);
    if (!converted) {
        // Cleared, so no earlier password is left behind in bytes.
        bytes = platform::Secret();
        return PasswordFault::NotCp936;
    }
    bytes = platform::Secret(std::move(*converted));
    if (NormalizePassword(bytes.Text()).empty()) {
        return PasswordFault::Empty;
    }
    // Measured before normalizing, so trailing blanks count toward the 20 bytes.
    return bytes.Text().size() > PASSWORD_SIZE ? PasswordFault::TooLong : PasswordFault::None;
}

bool PasswordMatches(PasswordFault fault, const platform::Secret& typedBytes,
                     const platform::Secret& stored) {
    return fault != PasswordFault::NotCp936 &&
           NormalizePassword(typedBytes.Text()) == stored.Text();
}
