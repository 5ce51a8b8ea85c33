#include "engine/Encrypt_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Keystream.h"
#include "engine/ProgressMessages.h"
#include "log/Log.h"
#include "platform/Attributes.h"
#include "platform/Encoding.h"
#include "platform/File.h"
#include "platform/Path.h"

namespace {

constexpr std::size_t kGradeOffset = 11;
constexpr std::size_t kFlagOffset = 13;
constexpr std::size_t kPasswordOffset = 14;

std::string CutAtZero(const unsigned char* bytes, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, size));
}

// The grade field: exactly two digits, "01" to "20" as written; anything else is -1.
int GradeField(const unsigned char* bytes) {
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(bytes[0]) || !isDigit(bytes[1])) {
        return -1;
    }
    const int grade = (bytes[0] - '0') * 10 + (bytes[1] - '0');
    return grade >= MIN_GRADE && grade <= MAX_GRADE ? grade : -1;
}

// Reads the first 34 bytes of `file` (none when it is not open) and unscrambles
// them from `position`. A protected file has all 34, the signature, a grade field
// of 01..20 and a password flag of 0 or 1; `head` is filled for one, and holds
// only the mark otherwise.
bool ReadHeader(platform::File& file, FILEHEAD& head, std::int32_t& position) {
    head = FILEHEAD{};
    unsigned char area[HEAD_SIZE] = {};
    std::size_t count = 0;
    if (file.IsOpen() && file.ReadFull(area, HEAD_SIZE, count) != 0) {
        count = 0;
        std::memset(area, 0, sizeof area);
    }
    KeystreamDecode(area, HEAD_SIZE, HEAD_GRADE, position);
    head.Mark = CutAtZero(area, HEAD_SIGNATURE_SIZE);
    const int grade = GradeField(area + kGradeOffset);
    const unsigned char flag = area[kFlagOffset];
    if (count < HEAD_SIZE || head.Mark != HEAD_SIGNATURE || grade < 0 ||
        (flag != '0' && flag != '1')) {
        return false;
    }
    head.Grade = grade;
    head.UsePassword = flag - '0';
    head.Password = NormalizePassword(CutAtZero(area + kPasswordOffset, PASSWORD_SIZE));
    return true;
}

bool ReadHeader(const std::string& path, FILEHEAD& head, std::int32_t& position) {
    platform::File file;
    file.OpenForReading(path);  // a file that cannot be opened has no header
    return ReadHeader(file, head, position);
}

std::string WithReason(const std::string& text, int error) {
    return text + ": " + platform::ErrorText(error);
}

}  // namespace

void GUARD_FILE::PostProgress(unsigned message, std::int64_t bytes) const {
    const platform::WindowHandle window =
        ProgressWindow ? *ProgressWindow : MainWindowHandle.load(std::memory_order_relaxed);
    platform::post_message(window, message, bytes, 0);
}

bool GUARD_FILE::Refuse(const std::string& logEntry, const std::string& summary) {
    TraceLog.WriteLog(0, logEntry);
    Summary = summary;
    return false;
}

// Asked for and empty, a password would mark a file protected that opens without one.
bool GUARD_FILE::RefuseEmptyPassword() {
    return Refuse(FileName + " password is empty!", "启用了密码,但密码为空");
}

bool GUARD_FILE::CheckEncryptSettings(std::string& passwordBytes) {
    if (Grade < MIN_GRADE || Grade > MAX_GRADE) {
        return Refuse("The grade " + std::to_string(Grade) + " is outside 1 to 20!",
                      "加密等级必须在1到20之间");
    }
    passwordBytes.clear();
    if (UsePassword != 1) {
        return true;
    }
    switch (HeaderPassword(Password, passwordBytes)) {
        case PasswordFault::NotCp936:
            return Refuse(FileName + " password can't be written in CP936!",
                          "密码含有GBK编码无法表示的字符");
        case PasswordFault::Empty:
            return RefuseEmptyPassword();
        case PasswordFault::TooLong:
            return Refuse(FileName + " password is longer than 20 bytes!", "密码超过20字节");
        case PasswordFault::None:
            break;
    }
    return true;
}

bool GUARD_FILE::OpenSource(platform::File& source, platform::FileStatus& status) {
    if (source.OpenForReading(FileName) != 0) {
        return Refuse(FileName + " can't be opened!", "无法打开文件");
    }
    return CheckSource(source, status);
}

// What every source must pass once it is open, before anything is written.
bool GUARD_FILE::CheckSource(platform::File& source, platform::FileStatus& status) {
    if (source.Status(status) != 0) {
        return Refuse(FileName + " can't be opened!", "无法打开文件");
    }
    if (TraceLog.IsLogFile(status.id)) {
        return Refuse(FileName + " is the trace log!", "这是正在写入的日志文件,不能处理");
    }
    // The rename would replace the link itself and leave the file it points to in the clear.
    if (Replace && platform::IsSymbolicLink(FileName)) {
        return Refuse(FileName + " is a symbolic link and can't be replaced!",
                      "源文件是符号链接,不能替换");
    }
    // Its owner marked it "do not change".
    if (Replace && platform::is_marked_read_only(FileName)) {
        return Refuse(FileName + " is read-only and can't be replaced!",
                      "源文件是只读文件,不能替换");
    }
    if (!CheckFinalName()) {
        return false;
    }
    PostProgress(WM_FILE_BEGIN, status.size);
    return true;
}

// An existing file under the result's name is replaced only when it can be an
// older result: a protected file when encrypting, a file outside the batch when
// decrypting. Checked before the temporary file, so a refusal writes nothing.
bool GUARD_FILE::CheckFinalName() {
    if (Replace) {
        return true;
    }
    const std::string finalName = FinalName();
    platform::NameKind kind = platform::NameKind::Missing;
    platform::FileId id;
    if (const int error = platform::InspectName(finalName, kind, id); error != 0) {
        return Refuse(WithReason(finalName + " can't be used", error),
                      WithReason("无法使用目标文件名 " + finalName, error));
    }
    const auto inTheWay = [&](const std::string& logEntry, const std::string& what) {
        return Refuse(finalName + logEntry, what + ",未做任何改动");
    };
    switch (kind) {
        case platform::NameKind::Missing:
            return true;
        case platform::NameKind::Directory:
            return inTheWay(" is a directory in the way!", "目标位置 " + finalName + " 是文件夹");
        case platform::NameKind::Other:
            return inTheWay(" is in the way and is not a regular file!",
                            "目标位置 " + finalName + " 不是普通文件");
        case platform::NameKind::Regular:
            break;
    }
    if (platform::is_marked_read_only(finalName)) {
        return inTheWay(" is read-only!", "目标文件 " + finalName + " 是只读文件");
    }
    if (TraceLog.IsLogFile(id)) {
        return inTheWay(" is the trace log!", "目标文件 " + finalName + " 是正在写入的日志文件");
    }
    if (Operation == OP_ENCRYPT) {
        FILEHEAD head;
        std::int32_t position = 0;
        if (!ReadHeader(finalName, head, position)) {
            return inTheWay(" already exists and is not a protected file!",
                            "目标文件 " + finalName + " 已存在且不是加密文件");
        }
    } else if (BatchFiles != nullptr && BatchFiles->contains(id)) {
        return inTheWay(" is a file of this batch!",
                        "目标文件 " + finalName + " 是本批要处理的文件");
    }
    return true;
}

bool GUARD_FILE::StopRaised() const {
    return StopRequest != nullptr && StopRequest->load();
}

bool GUARD_FILE::EncryptFile() {
    End = JobEnd::NotDone;
    if (Operation != OP_ENCRYPT) {
        return Refuse("The action was stopped, because the status was not encrypt!",
                      "操作类型不正确");
    }
    std::string passwordBytes;
    if (!CheckEncryptSettings(passwordBytes)) {
        return false;
    }
    if (ReadFileHead()) {
        return Refuse("文件已经加密!", "文件已经加密,不需要重新进行加密!");
    }
    platform::File source;
    platform::FileStatus status;
    if (!OpenSource(source, status)) {
        return false;
    }

    unsigned char head[HEAD_SIZE];
    std::memcpy(head, HEAD_SIGNATURE, HEAD_SIGNATURE_SIZE);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d%1d", static_cast<int>(Grade),
                  UsePassword == 1 ? 1 : 0);
    std::memcpy(head + kGradeOffset, digits, 3);
    std::memset(head + kPasswordOffset, ' ', PASSWORD_SIZE);
    std::memcpy(head + kPasswordOffset, passwordBytes.data(), passwordBytes.size());
    Position = 0;
    EncodeBuffer(head, HEAD_SIZE, HEAD_GRADE);

    return WriteResult(source, status, head, HEAD_SIZE, Grade, true);
}

bool GUARD_FILE::DecryptFile() {
    End = JobEnd::NotDone;
    if (Operation != OP_DECRYPT) {
        return Refuse("The action was stopped, because the status was not decrypt!",
                      "操作类型不正确!");
    }
    if (std::string bytes;
        UsePassword == 1 && HeaderPassword(Password, bytes) == PasswordFault::Empty) {
        return RefuseEmptyPassword();
    }
    // Opened once: the header read here is the one the body follows.
    platform::File source;
    source.OpenForReading(FileName);  // a file that cannot be opened has no header
    if (!ProbeHead(source)) {
        return Refuse("The action was stopped, because the file was not encrypt!",
                      "文件不是加密文件,无法进行解密操作!");
    }
    if (Head.UsePassword == 1) {
        // A password CP936 cannot express can match no stored password.
        const auto typed = platform::utf8_to_cp936(Password);
        if (!typed || NormalizePassword(*typed) != Head.Password) {
            Refuse(FileName + " 密码不正确,无法解密文件!", SUMMARY_WRONG_PASSWORD);
            End = JobEnd::WrongPassword;
            return false;
        }
    }
    platform::FileStatus status;
    if (!CheckSource(source, status)) {
        return false;
    }
    return WriteResult(source, status, nullptr, 0, Head.Grade, false);
}

bool GUARD_FILE::ReadFileHead() {
    platform::File file;
    file.OpenForReading(FileName);  // a file that cannot be opened has no header
    return ProbeHead(file);
}

// Reads the header from the start of `file`, which is left just after it.
bool GUARD_FILE::ProbeHead(platform::File& file) {
    Position = 0;
    if (!ReadHeader(file, Head, Position)) {
        TraceLog.WriteLog(0, "The file message is error!");
        Summary = "The file message is error ";
        return false;
    }
    return true;
}

void GUARD_FILE::EncodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamEncode(buffer, length, grade, Position);
}

void GUARD_FILE::DecodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamDecode(buffer, length, grade, Position);
}

bool GUARD_FILE::DiscardTemp(platform::File& temp, const std::string& logEntry,
                             const std::string& summary) {
    temp.Close();
    platform::RemoveFile(TempName);
    return Refuse(logEntry, summary);
}

bool GUARD_FILE::Stopped(platform::File& temp) {
    DiscardTemp(temp, FileName + " was interrupted!", SUMMARY_STOPPED);
    End = JobEnd::Stopped;
    return false;
}

bool GUARD_FILE::WriteResult(platform::File& source, const platform::FileStatus& status,
                             const unsigned char* head, std::size_t headSize, int grade,
                             bool encode) {
    TempName = FileName + ".tmp";
    platform::File temp;
    if (const int error = temp.CreateExclusive(TempName, status.permissions); error == EEXIST) {
        // Somebody's own file of that name: neither overwritten nor removed.
        return Refuse(TempName + " already exists!",
                      "临时文件 " + TempName + " 已存在,未做任何改动");
    } else if (error != 0) {
        const std::string summary = WithReason("无法创建临时文件", error);
        const std::string entry = WithReason(TempName + " can't be created", error);
        return temp.IsOpen() ? DiscardTemp(temp, entry, summary) : Refuse(entry, summary);
    }
    // Beside the source a result keeps the owner where it may; in its place, always.
    if (const int error = temp.SetOwner(status.owner, status.group); error != 0 && Replace) {
        return DiscardTemp(temp,
                           WithReason(TempName + " can't take the owner of the source", error),
                           WithReason("无法保留原文件的所有者和组", error));
    }
    const auto writeFailed = [&](int error) {
        return DiscardTemp(temp, WithReason(TempName + " write error", error),
                           WithReason("写入临时文件出错", error));
    };
    if (const int error = temp.WriteAll(head, headSize); error != 0) {
        return writeFailed(error);
    }

    Position = 0;
    std::vector<unsigned char> block(BLOCK_SIZE);
    std::int64_t done = 0;
    for (;;) {
        if (StopRaised()) {
            return Stopped(temp);
        }
        std::size_t count = 0;
        if (const int error = source.ReadFull(block.data(), block.size(), count); error != 0) {
            return DiscardTemp(temp, WithReason(FileName + " read error", error),
                               WithReason("读取文件出错", error));
        }
        if (count == 0) {
            break;
        }
        const auto length = static_cast<std::ptrdiff_t>(count);
        if (encode) {
            EncodeBuffer(block.data(), length, grade);
        } else {
            DecodeBuffer(block.data(), length, grade);
        }
        if (const int error = temp.WriteAll(block.data(), count); error != 0) {
            return writeFailed(error);
        }
        done += length;
        PostProgress(WM_FILE_PROGRESS, done);
    }
    if (const int error = temp.Sync(); error != 0) {
        return writeFailed(error);
    }
    if (const int error = temp.Close(); error != 0) {
        return writeFailed(error);
    }
    if (const int error = platform::keep_attributes(FileName, TempName); error != 0) {
        return DiscardTemp(temp,
                           WithReason(TempName + " can't take the attributes of the source", error),
                           WithReason("无法保留原文件的属性", error));
    }
    source.Close();

    // The commit point: a stop raised from here on finds the file done.
    if (StopRaised()) {
        return Stopped(temp);
    }
    if (!FinishFile()) {
        Summary = "无法改名为目标文件,结果保留在临时文件 " + TempName + " 中";
        return false;
    }
    Summary = SUMMARY_DONE;
    End = JobEnd::Done;
    return true;
}

std::string GUARD_FILE::FinalName() const {
    if (Replace) {
        return FileName;
    }
    const std::string suffix = Operation == OP_ENCRYPT ? "_加密" : "_解密";
    const std::string name = platform::AsOpened(FileName);
    // A leading dot belongs to a hidden file's name: ".bashrc" has no extension.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot <= platform::BaseNameStart(name)) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

bool GUARD_FILE::FinishFile() {
    const std::string finalName = FinalName();
    if (platform::RenameReplacing(TempName, finalName) != 0) {
        TraceLog.WriteLog(0, "rename file error! filename:" + finalName);
        return false;
    }
    platform::SyncDirectoryOf(finalName);
    return true;
}
