// The file job's steps, EncryptFile and DecryptFile, in order; each stage has a
// file of its own: FileJobChecks, FileJobBlockLoop, FileJobCommit, FileJobRefusals.
#include "engine/Encrypt_file.h"

#include <array>
#include <cerrno>
#include <string>

#include "engine/Guarded.h"
#include "engine/HeadCheck.h"
#include "log/Log.h"
#include "platform/File.h"
#include "platform/UserMessage.h"

// A prepared file keeps its folder open for its commit.
bool GUARD_FILE::EncryptFile() {
    const bool done =
        file_job::Guarded([this] { return Encrypt(); }, [this] { return OutOfMemory(); });
    if (End != JobEnd::Prepared) {
        folder_.Close();
    }
    return done;
}

bool GUARD_FILE::DecryptFile() {
    const bool done =
        file_job::Guarded([this] { return Decrypt(); }, [this] { return OutOfMemory(); });
    if (End != JobEnd::Prepared) {
        folder_.Close();
    }
    return done;
}

bool GUARD_FILE::Encrypt() {
    End = JobEnd::NotDone;
    Reason = Refusal::None;
    SystemError = 0;
    tempIsOurs_ = false;
    trashedTo_.clear();
    if (Operation != OP_ENCRYPT) {
        return Refuse(Refusal::WrongOperation,
                      "The action was stopped, because the status was not encrypt!",
                      platform::UserMessage("操作类型不正确"));
    }
    platform::Secret passwordBytes;
    if (!CheckEncryptSettings(passwordBytes)) {
        return false;
    }
    // Opened once: the file probed is the file encrypted.
    platform::File source;
    if (!RefuseLinkInPlace(OpenInFolder(source)) || !RefuseTrashed()) {
        return false;
    }
    if (ProbeHead(source)) {
        return Refuse(Refusal::AlreadyProtected, "文件已经加密!",
                      platform::UserMessage("文件已经加密,不需要重新进行加密!"));
    }
    platform::FileStatus status;
    if (!CheckSource(source, status)) {
        return false;
    }
    if (const int error = source.Rewind(); error != 0) {
        return RefuseCannotOpen(error);
    }

    std::array<unsigned char, HEAD_SIZE> head = PlainHeader(Grade, UsePassword == 1, passwordBytes);
    Position = 0;
    EncodeBuffer(head.data(), HEAD_SIZE, HEAD_GRADE);

    return WriteResult(source, status, head.data(), HEAD_SIZE, Grade, true) && PutInPlace();
}

bool GUARD_FILE::Decrypt() {
    End = JobEnd::NotDone;
    Reason = Refusal::None;
    SystemError = 0;
    tempIsOurs_ = false;
    trashedTo_.clear();
    if (Operation != OP_DECRYPT) {
        return Refuse(Refusal::WrongOperation,
                      "The action was stopped, because the status was not decrypt!",
                      platform::UserMessage("操作类型不正确!"));
    }
    // Converted only when a password was given: the conversion costs, once per file.
    platform::Secret typed;
    const PasswordFault fault = UsePassword == 1 || Password
                                    ? HeaderPassword(platform::TextOf(Password), typed)
                                    : PasswordFault::None;
    if (UsePassword == 1 && fault == PasswordFault::Empty) {
        return RefuseEmptyPassword();
    }
    // Opened once: the header read here is the one the body follows.
    platform::File source;
    if (!RefuseLinkInPlace(OpenInFolder(source)) || !RefuseTrashed()) {
        return false;
    }
    if (!ProbeHead(source)) {
        return Refuse(Refusal::NotProtected,
                      "The action was stopped, because the file was not encrypt!",
                      platform::UserMessage("文件不是加密文件,无法进行解密操作!"));
    }
    if (Head.UsePassword == 1) {
        if (!PasswordMatches(fault, typed, Head.Password)) {
            Refuse(Refusal::WrongPassword, FileName + " 密码不正确,无法解密文件!",
                   platform::UserMessage(SUMMARY_WRONG_PASSWORD));
            End = JobEnd::WrongPassword;
            return false;
        }
    }
    platform::FileStatus status;
    if (!CheckSource(source, status)) {
        return false;
    }
    return WriteResult(source, status, nullptr, 0, Head.Grade, false) && PutInPlace();
}

bool GUARD_FILE::ReadFileHead() {
    platform::File file;
    file.OpenForReading(FileName);  // a file that cannot be opened has no header
    return ProbeHead(file);
}

// Reads the header from the start of `file`, which is left just after it.
bool GUARD_FILE::ProbeHead(platform::File& file) {
    Position = 0;
    if (ReadHead(file, Head) != HeadKind::Protected) {
        TraceLog.WriteLog(0, "The file message is error!");
        // The original program's words, in every language.
        SetSummary(std::string("The file message is error "));
        return false;
    }
    return true;
}
