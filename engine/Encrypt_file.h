// The file job: encrypts a plain file into a protected file or decrypts one back,
// through an exclusive temporary file that takes the final name atomically.
//
// A protected file is a 34-byte header, scrambled with HEAD_GRADE, followed by the
// source's bytes scrambled with the file's grade:
//   "DEVAVADU_EN" | grade, 2 digits | password flag, 1 digit | password (CP936), 20 bytes
//   space-padded
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/File.h"
#include "platform/Message.h"

inline constexpr std::int32_t OP_ENCRYPT = 1;
inline constexpr std::int32_t OP_DECRYPT = 2;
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

// Progress messages: wparam is the file's size on disk (header included), then
// the body bytes processed so far.
inline constexpr unsigned WM_FILE_BEGIN = 1025;
inline constexpr unsigned WM_FILE_PROGRESS = 1026;

// Summary of a file encrypted or decrypted and put in place.
inline constexpr char SUMMARY_DONE[] = "完成";
// Summary of a file whose job a stop request ended before its commit point.
inline constexpr char SUMMARY_STOPPED[] = "已中断,原文件未改变";
// Summary of a protected file the password given does not open.
inline constexpr char SUMMARY_WRONG_PASSWORD[] = "密码不正确,无法解密文件";

// Where progress messages go; 0 until the main window sets it.
extern std::atomic<platform::WindowHandle> MainWindowHandle;

// Values read from an unscrambled header.
struct FILEHEAD {
    std::string Mark;
    std::int32_t Grade = 0;
    std::int32_t UsePassword = 0;
    // CP936 bytes as stored, without the trailing padding.
    std::string Password;
};

// The reader's form of a password: cut at the first zero byte, trailing spaces and
// control characters removed. Applied to stored and typed passwords alike, so a
// password ending in blanks still matches itself.
std::string NormalizePassword(const std::string& password);

// Empty: nothing left once trailing blanks are removed, so it would protect nothing.
enum class PasswordFault { None, NotCp936, Empty, TooLong };
// Whether a typed password fits a header; `bytes` receives its CP936 form.
PasswordFault HeaderPassword(const std::string& typed, std::string& bytes);

class GUARD_FILE {
  public:
    std::string FileName;
    std::string TempName;
    bool Replace = false;
    std::int32_t Operation = 0;
    std::int32_t Grade = 0;
    std::int32_t UsePassword = 0;
    std::string Summary;
    // As typed (UTF-8); stored in the header as CP936.
    std::string Password;
    std::int32_t Position = 0;
    FILEHEAD Head;
    // When set and raised, the running operation stops at the next block boundary
    // or, at the latest, just before the final rename (its commit point), removes
    // its temporary file and leaves the source as it was.
    const std::atomic<bool>* StopRequest = nullptr;
    // The files of the batch this job runs in, when set: a decryption never
    // replaces one of them under its result's name.
    const std::set<platform::FileId>* BatchFiles = nullptr;

    bool EncryptFile();
    bool DecryptFile();
    // True when FileName starts with a valid protected-file header; fills Head.
    bool ReadFileHead();
    void EncodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade);
    void DecodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade);
    // Moves TempName to the final name; on failure TempName keeps the whole result.
    bool FinishFile();

  private:
    bool Refuse(const std::string& logEntry, const std::string& summary);
    bool RefuseEmptyPassword();
    bool CheckEncryptSettings(std::string& passwordBytes);
    bool OpenSource(platform::File& source, platform::FileStatus& status);
    bool CheckFinalName();
    bool StopRaised() const;
    bool WriteResult(platform::File& source, const platform::FileStatus& status,
                     const unsigned char* head, std::size_t headSize, int grade, bool encode);
    bool DiscardTemp(platform::File& temp, const std::string& logEntry, const std::string& summary);
    std::string FinalName() const;
};
