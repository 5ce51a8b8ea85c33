// Protected files built and read by hand, byte for byte, so the tests do not
// take the format from the engine they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Encrypt_file.h"
#include "tests/support/ReferenceKeystream.h"

namespace testing_support {

// The keystream as the plain per-byte loop; grades outside 1..20 change nothing.
inline std::string Scramble(std::string bytes, int grade, bool encode) {
    std::int32_t position = 0;
    ReferenceKeystream(reinterpret_cast<unsigned char*>(bytes.data()),
                       static_cast<std::ptrdiff_t>(bytes.size()), grade, position, encode);
    return bytes;
}

// The 34 plain header bytes: signature, grade field, flag, password padded with spaces.
inline std::string HeadText(const std::string& gradeField, char flag, const std::string& password) {
    std::string head = "DEVAVADU_EN" + gradeField + flag + password;
    head.resize(HEAD_SIZE, ' ');
    return head;
}

inline std::string ProtectedBytes(const std::string& plainHead, const std::string& body,
                                  int bodyGrade) {
    return Scramble(plainHead, HEAD_GRADE, true) + Scramble(body, bodyGrade, true);
}

// The first 34 bytes of a protected file, unscrambled.
inline std::string PlainHeadOf(const std::string& fileBytes) {
    return Scramble(fileBytes.substr(0, HEAD_SIZE), HEAD_GRADE, false);
}

// A password as a job and a batch hold it.
inline platform::SharedSecret SharedPassword(const std::string& text) {
    return std::make_shared<const platform::Secret>(std::string(text));
}

inline GUARD_FILE MakeJob(const std::string& path, std::int32_t operation, std::int32_t grade = 9,
                          std::int32_t usePassword = 0, const std::string& password = "",
                          bool replace = false) {
    GUARD_FILE job;
    job.FileName = path;
    job.Operation = operation;
    job.Grade = grade;
    job.UsePassword = usePassword;
    job.Password = SharedPassword(password);
    job.Replace = replace;
    return job;
}

}  // namespace testing_support
