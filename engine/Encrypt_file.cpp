#include "engine/Encrypt_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "engine/HeadCheck.h"
#include "engine/Keystream.h"
#include "engine/ProgressMessages.h"
#include "engine/ResultName.h"
#include "engine/WriteBackPacing.h"
#include "log/Log.h"
#include "platform/Attributes.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Translate.h"
#include "platform/Trash.h"
#include "platform/UserMessage.h"

namespace {

std::string WithReason(const std::string& text, int error) {
    return text + ": " + platform::ErrorText(error);
}

// The same for the user, the system's reason as it gave it.
constexpr const char* kWithReason = "%s: %s";
platform::UserMessage WithReason(const platform::UserMessage& text, int error) {
    return platform::UserMessage(kWithReason, {text, platform::ErrorText(error)});
}

Refusal FailureOf(int error) {
    return error == ENOSPC  ? Refusal::NoSpace
           : error == EFBIG ? Refusal::TooLarge
                            : Refusal::IoError;
}

}  // namespace

void GUARD_FILE::PostProgress(unsigned message, std::int64_t bytes) const {
    if (ProgressWindow) {
        platform::post_message(*ProgressWindow, message, bytes, 0);
    }
}

bool GUARD_FILE::Refuse(Refusal reason, const std::string& logEntry,
                        const platform::UserMessage& summary) {
    Reason = reason;
    TraceLog.WriteLog(0, logEntry);
    SetSummary(summary);
    return false;
}

void GUARD_FILE::SetSummary(platform::UserMessage summary) {
    Summary = summary.Text();
    SummaryMessage = std::move(summary);
}

// Asked for and empty, a password would mark a file protected that opens without one.
bool GUARD_FILE::RefuseEmptyPassword() {
    return Refuse(Refusal::BadSettings, FileName + " password is empty!",
                  platform::UserMessage("启用了密码,但密码为空"));
}

bool GUARD_FILE::CheckEncryptSettings(platform::Secret& passwordBytes) {
    if (Grade < MIN_GRADE || Grade > MAX_GRADE) {
        return Refuse(Refusal::BadSettings,
                      "The grade " + std::to_string(Grade) + " is outside 1 to 20!",
                      platform::UserMessage("加密等级必须在1到20之间"));
    }
    passwordBytes = platform::Secret();
    if (UsePassword != 1) {
        return true;
    }
    switch (HeaderPassword(platform::TextOf(Password), passwordBytes)) {
        case PasswordFault::NotCp936:
            return Refuse(Refusal::BadSettings, FileName + " password can't be written in CP936!",
                          platform::UserMessage("密码含有GBK编码无法表示的字符"));
        case PasswordFault::Empty:
            return RefuseEmptyPassword();
        case PasswordFault::TooLong:
            return Refuse(Refusal::BadSettings, FileName + " password is longer than 20 bytes!",
                          platform::UserMessage("密码超过20字节"));
        case PasswordFault::None:
            break;
    }
    return true;
}

// Opens the item's folder once and the source in it: every later step names its
// files relative to that folder, so a folder swapped for a link meanwhile
// redirects none of them. Beside the source a link the user named is read
// through; in its place a link is refused (ELOOP).
int GUARD_FILE::OpenInFolder(platform::File& source) {
    folder_.Close();
    sourceInFolder_ = FileName.substr(platform::BaseNameStart(FileName));
    // Kept: a refusal for a source that is not open names the reason.
    SystemError = sourceInFolder_.empty() ? EISDIR : folder_.Open(platform::DirectoryOf(FileName));
    if (SystemError == 0) {
        SystemError = source.OpenForReading(folder_, sourceInFolder_, !Replace);
    }
    return SystemError;
}

// The rename would replace the link itself and leave the file it points to in the clear.
bool GUARD_FILE::RefuseLinkInPlace(int openError) {
    if (!Replace || openError != ELOOP) {
        return true;
    }
    return Refuse(Refusal::SymbolicLink, FileName + " is a symbolic link and can't be replaced!",
                  platform::UserMessage("源文件是符号链接,不能替换"));
}

// What the user threw away is not to be changed there: its record in the trash
// would no longer lead back to it, and an older result there is no source.
bool GUARD_FILE::RefuseTrashed() {
    if (!platform::IsInTrash(folder_)) {
        return true;
    }
    return Refuse(Refusal::InTrash, FileName + " is in the trash!",
                  platform::UserMessage("这是回收站中的文件,不能处理"));
}

// What every source must pass once it is open, before anything is written.
bool GUARD_FILE::CheckSource(platform::File& source, platform::FileStatus& status) {
    if (const int error = source.IsOpen() ? source.Status(status) : SystemError; error != 0) {
        SystemError = error;
        return Refuse(Refusal::CannotOpen, WithReason(FileName + " can't be opened", error),
                      platform::UserMessage("无法打开文件"));
    }
    if (TraceLog.IsLogFile(status.Id)) {
        return Refuse(Refusal::OwnFile, FileName + " is the trace log!",
                      platform::UserMessage("这是正在写入的日志文件,不能处理"));
    }
    if (OutputFile && *OutputFile == status.Id) {
        return Refuse(Refusal::OwnFile, FileName + " is where the results are written!",
                      platform::UserMessage("这是正在写入结果的文件,不能处理"));
    }
    // The other names would keep the old contents after the rename.
    if (Replace && status.Links > 1) {
        return Refuse(
            Refusal::HardLinks,
            FileName + " has " + std::to_string(status.Links) +
                " hard links and can't be replaced!",
            platform::UserMessage("源文件有多个硬链接,替换后其他名称仍是原内容,未做任何改动"));
    }
    // Its owner marked it "do not change".
    if (Replace && platform::IsMarkedReadOnly(FileName)) {
        return Refuse(Refusal::ReadOnly, FileName + " is read-only and can't be replaced!",
                      platform::UserMessage("源文件是只读文件,不能替换"));
    }
    // A program that locked the file may still be writing it.
    if (source.LockShared() == EWOULDBLOCK) {
        return Refuse(Refusal::InUse, FileName + " is locked by another program!",
                      platform::UserMessage("源文件正被其他程序锁定使用,未做任何改动"));
    }
    sourceAtOpen_ = status;
    if (!CheckResultSize(status)) {
        return false;
    }
    if (!CheckFinalName()) {
        return false;
    }
    PostProgress(WM_FILE_BEGIN, status.Size);
    return true;
}

// FAT holds no file of 4 GiB or more: refused now, not after writing 4 GiB. Only
// an encryption grows its file, and only a source near the limit is worth the look.
bool GUARD_FILE::CheckResultSize(const platform::FileStatus& status) {
    if (Operation != OP_ENCRYPT) {
        return true;
    }
    const auto resultSize = static_cast<std::uint64_t>(status.Size) + HEAD_SIZE;
    if (resultSize <= kSmallestFileSizeLimit) {
        return true;
    }
    const std::optional<std::uint64_t> largest = folder_.LargestFile();
    if (!largest || resultSize <= *largest) {
        return true;
    }
    return Refuse(Refusal::TooLarge,
                  FileName + " would give a result larger than its file system can hold!",
                  platform::UserMessage("结果文件将超过此文件系统允许的最大文件大小,未做任何改动"));
}

// An existing file under the result's name is replaced only when it can be an
// older result: a protected file when encrypting, a file outside the batch when
// decrypting. Checked before the temporary file, so a refusal writes nothing.
bool GUARD_FILE::CheckFinalName() {
    const std::string finalPath = FinalName();
    finalInFolder_ = finalPath.substr(platform::BaseNameStart(finalPath));
    finalInTheWay_.reset();
    if (Replace) {
        return true;
    }
    platform::NameKind kind = platform::NameKind::Missing;
    platform::FileStatus status;
    if (const int error = folder_.Inspect(finalInFolder_, kind, status); error != 0) {
        return Refuse(
            Refusal::BadName, WithReason(finalPath + " can't be used", error),
            WithReason(platform::UserMessage("无法使用目标文件名 %s", {finalPath}), error));
    }
    const auto inTheWay = [&](const std::string& logEntry, const platform::UserMessage& what) {
        return Refuse(Refusal::Exists, finalPath + logEntry,
                      platform::UserMessage("%s,未做任何改动", {what}));
    };
    switch (kind) {
        case platform::NameKind::Missing:
            return true;
        case platform::NameKind::Directory:
            return inTheWay(" is a directory in the way!",
                            platform::UserMessage("目标位置 %s 是文件夹", {finalPath}));
        case platform::NameKind::Other:
            return inTheWay(" is in the way and is not a regular file!",
                            platform::UserMessage("目标位置 %s 不是普通文件", {finalPath}));
        case platform::NameKind::Regular:
            break;
    }
    // A run killed at its commit where the name is reserved first leaves both its
    // temporary file and that empty name: named together, so one look tells all.
    platform::NameKind tempKind = platform::NameKind::Missing;
    platform::FileStatus temp;
    if (status.Size == 0 && folder_.Inspect(sourceInFolder_ + ".tmp", tempKind, temp) == 0 &&
        tempKind != platform::NameKind::Missing) {
        return inTheWay(
            " already exists and is empty, and so does " + FileName + ".tmp!",
            platform::UserMessage("临时文件 %s 和空的目标文件 %s 都已存在(可能是中断的运行留下的)",
                                  {FileName + ".tmp", finalPath}));
    }
    if (platform::IsMarkedReadOnly(finalPath)) {
        return inTheWay(" is read-only!",
                        platform::UserMessage("目标文件 %s 是只读文件", {finalPath}));
    }
    if (TraceLog.IsLogFile(status.Id)) {
        return inTheWay(" is the trace log!",
                        platform::UserMessage("目标文件 %s 是正在写入的日志文件", {finalPath}));
    }
    if (OutputFile && *OutputFile == status.Id) {
        return inTheWay(" is where the results are written!",
                        platform::UserMessage("目标文件 %s 是正在写入结果的文件", {finalPath}));
    }
    if (Operation == OP_ENCRYPT) {
        platform::File older;
        older.OpenForReading(folder_, finalInFolder_, false);
        FILEHEAD head;
        if (status.Size == 0) {
            // What a run stopped at its commit leaves on a file system without
            // hard links: the name it had reserved.
            return inTheWay(" already exists and is empty!",
                            platform::UserMessage(
                                "目标文件 %s 已存在且为空(可能是中断的运行留下的)", {finalPath}));
        }
        if (ReadHead(older, head) != HeadKind::Protected) {
            return inTheWay(" already exists and is not a protected file!",
                            platform::UserMessage("目标文件 %s 已存在且不是加密文件", {finalPath}));
        }
    } else if (BatchFiles != nullptr && BatchFiles->contains(status.Id)) {
        return inTheWay(" is a file of this batch!",
                        platform::UserMessage("目标文件 %s 是本批要处理的文件", {finalPath}));
    }
    finalInTheWay_ = status;
    return true;
}

bool GUARD_FILE::StopRaised() const {
    return StopRequest != nullptr && StopRequest->load();
}

bool GUARD_FILE::OutOfMemory() {
    End = JobEnd::NotDone;
    SystemError = ENOMEM;
    prepared_.Close();
    const std::string logEntry = WithReason(FileName + " ran out of memory", ENOMEM);
    const platform::UserMessage summary = WithReason(platform::UserMessage("内存不足"), ENOMEM);
    return tempIsOurs_ ? RemoveTemp(Refusal::IoError, logEntry, summary)
                       : Refuse(Refusal::IoError, logEntry, summary);
}

// Every allocation of the job (buffers, names, texts) may fail under a memory limit;
// it fails this file alone, as a full disk does.
template <typename Body>
bool GUARD_FILE::Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

// A prepared file keeps its folder open for its commit.
bool GUARD_FILE::EncryptFile() {
    const bool done = Guarded([this] { return Encrypt(); });
    if (End != JobEnd::Prepared) {
        folder_.Close();
    }
    return done;
}

bool GUARD_FILE::DecryptFile() {
    const bool done = Guarded([this] { return Decrypt(); });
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
        return Refuse(Refusal::CannotOpen, WithReason(FileName + " can't be opened", error),
                      platform::UserMessage("无法打开文件"));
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

void GUARD_FILE::EncodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamEncode(buffer, length, grade, Position);
}

void GUARD_FILE::DecodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamDecode(buffer, length, grade, Position);
}

// The source is intact until the final rename, so the temporary file is never
// the only copy of anything: whatever went wrong, it goes.
bool GUARD_FILE::RemoveTemp(Refusal reason, const std::string& logEntry,
                            const platform::UserMessage& summary) {
    tempIsOurs_ = false;
    Refuse(reason, logEntry, summary);
    if (const int error = folder_.Remove(tempInFolder_); error != 0 && error != ENOENT) {
        Refuse(reason, WithReason(TempName + " can't be removed", error),
               platform::UserMessage("%s,临时文件 %s 未能删除", {summary, TempName}));
    }
    return false;
}

bool GUARD_FILE::DiscardTemp(platform::File& temp, Refusal reason, const std::string& logEntry,
                             const platform::UserMessage& summary) {
    temp.Close();
    return RemoveTemp(reason, logEntry, summary);
}

bool GUARD_FILE::Stopped() {
    RemoveTemp(Refusal::None, FileName + " was interrupted!",
               platform::UserMessage(SUMMARY_STOPPED));
    End = JobEnd::Stopped;
    return false;
}

// The result takes what the source had: its access rules (an ACL first, so the mode
// bits stay the source's mask), its other attributes and, where the process may,
// its owner and group. In the source's place all of them must hold.
bool GUARD_FILE::KeepOwnerAndAttributes(platform::File& source, platform::File& temp,
                                        const platform::FileStatus& status) {
    if (const int error = temp.CopyAccessRules(source); error != 0) {
        return DiscardTemp(
            temp, Refusal::Metadata,
            WithReason(TempName + " can't take the ACL of the source", error),
            WithReason(platform::UserMessage("无法保留原文件的访问控制列表(ACL)"), error));
    }
    if (const int error = temp.CopyExtendedAttributes(source); error != 0 && Replace) {
        return DiscardTemp(
            temp, Refusal::Metadata,
            WithReason(TempName + " can't take the extended attributes of the source", error),
            WithReason(platform::UserMessage("无法保留原文件的扩展属性"), error));
    }
    // Where the file system shows one owner for every file (exFAT, FAT, shares
    // mounted for one user), the result has the source's already: nothing to set.
    platform::FileStatus made;
    if (temp.Status(made) == 0 && made.Owner == status.Owner && made.Group == status.Group) {
        return true;
    }
    if (const int error = temp.SetOwner(status.Owner, status.Group); error != 0) {
        if (Replace) {
            return DiscardTemp(
                temp, Refusal::Metadata,
                WithReason(TempName + " can't take the owner of the source", error),
                WithReason(platform::UserMessage("无法保留原文件的所有者和组"), error));
        }
        // Read access granted to the source's group stays with that group.
        temp.SetGroup(status.Group);
    }
    return true;
}

// Writes the whole result into a new temporary file beside the source and makes it
// durable; nothing visible under the final name changes here.
bool GUARD_FILE::WriteResult(platform::File& source, const platform::FileStatus& status,
                             const unsigned char* head, std::size_t headSize, int grade,
                             bool encode) {
    TempName = FileName + ".tmp";
    tempInFolder_ = sourceInFolder_ + ".tmp";
    platform::File temp;
    const int createError = temp.CreateExclusive(folder_, tempInFolder_, status.Permissions);
    tempIsOurs_ = temp.IsOpen();
    if (createError == EEXIST) {
        // Somebody's own file of that name: neither overwritten nor removed.
        return Refuse(Refusal::Exists, TempName + " already exists!",
                      platform::UserMessage("临时文件 %s 已存在,未做任何改动", {TempName}));
    } else if (createError != 0) {
        SystemError = createError;
        const platform::UserMessage summary =
            WithReason(platform::UserMessage("无法创建临时文件"), createError);
        const std::string entry = WithReason(TempName + " can't be created", createError);
        return temp.IsOpen() ? DiscardTemp(temp, FailureOf(createError), entry, summary)
                             : Refuse(FailureOf(createError), entry, summary);
    }
    if (!KeepOwnerAndAttributes(source, temp, status)) {
        return false;
    }
    const auto writeFailed = [&](int error) {
        SystemError = error;
        return DiscardTemp(temp, FailureOf(error), WithReason(TempName + " write error", error),
                           WithReason(platform::UserMessage("写入临时文件出错"), error));
    };
    if (const int error = temp.WriteAll(head, headSize); error != 0) {
        return writeFailed(error);
    }

    Position = 0;
    // A small file needs no more than its size, and one byte more to see its end in
    // the same read.
    const auto sourceSize = static_cast<std::uint64_t>(std::max<std::int64_t>(status.Size, 0));
    std::vector<unsigned char> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, sourceSize + 1)));
    // The header is written already.
    WriteBackPacer pacer(temp, headSize, kWriteBackLag * kChunkSize);
    std::int64_t done = 0;
    for (;;) {
        if (StopRaised()) {
            temp.Close();
            return Stopped();
        }
        std::size_t count = 0;
        if (const int error = source.ReadFull(chunk.data(), chunk.size(), count); error != 0) {
            SystemError = error;
            return DiscardTemp(temp, Refusal::IoError, WithReason(FileName + " read error", error),
                               WithReason(platform::UserMessage("读取文件出错"), error));
        }
        if (count == 0) {
            break;
        }
        const auto length = static_cast<std::ptrdiff_t>(count);
        if (encode) {
            EncodeBuffer(chunk.data(), length, grade);
        } else {
            DecodeBuffer(chunk.data(), length, grade);
        }
        if (const int error = temp.WriteAll(chunk.data(), count); error != 0) {
            return writeFailed(error);
        }
        // A short read was the file's end, and the sync follows the last chunk at once.
        const bool last = count < chunk.size();
        if (const int error = pacer.Written(count, last); error != 0) {
            return writeFailed(error);
        }
        // Progress still counts the format's blocks: one message per block.
        for (std::size_t posted = 0; posted < count;) {
            posted = std::min(posted + BLOCK_SIZE, count);
            PostProgress(WM_FILE_PROGRESS, done + static_cast<std::int64_t>(posted));
        }
        done += length;
        if (last) {
            break;
        }
    }
    // After the last write, which would move it again. A share may refuse it; the
    // result is no less the source's then.
    if (const int error = temp.SetModifiedTime(status); error != 0) {
        TraceLog.WriteLog(
            0, WithReason(TempName + " can't take the modification time of the source", error));
    }
    source.Close();
    prepared_ = std::move(temp);
    preparedBytes_ = pacer.Total();
    return true;
}

// Makes the written result durable and puts it in place, or, with CommitLater,
// leaves both to the caller.
bool GUARD_FILE::PutInPlace() {
    if (CommitLater) {
        End = JobEnd::Prepared;
        return true;
    }
    if (!CommitPrepared(SyncPrepared())) {
        return false;
    }
    SyncFolder();
    return true;
}

int GUARD_FILE::SyncPrepared() {
    const int error = prepared_.Sync();
    const int closeError = prepared_.Close();
    return error != 0 ? error : closeError;
}

bool GUARD_FILE::CommitPrepared(int syncError) {
    return Guarded([this, syncError] { return Commit(syncError); });
}

bool GUARD_FILE::Commit(int syncError) {
    End = JobEnd::NotDone;
    Reason = Refusal::None;
    SystemError = syncError;
    if (syncError != 0) {
        return RemoveTemp(FailureOf(syncError), WithReason(TempName + " write error", syncError),
                          WithReason(platform::UserMessage("写入临时文件出错"), syncError));
    }
    // A share may refuse them; the result is no less the source's then.
    if (const int error = platform::KeepAttributes(FileName, TempName); error != 0) {
        TraceLog.WriteLog(0,
                          WithReason(TempName + " can't take the attributes of the source", error));
    }
    if (!FinishFile()) {
        return false;
    }
    tempIsOurs_ = false;
    SetSummary(trashedTo_.empty()
                   ? platform::UserMessage(SUMMARY_DONE)
                   : platform::UserMessage("完成,原有的目标文件 %s 已移到回收站", {FinalName()}));
    End = JobEnd::Done;
    return true;
}

void GUARD_FILE::SyncFolder() {
    folder_.Sync();
}

std::string GUARD_FILE::FinalName() const {
    return Replace ? FileName : ResultName(FileName, Operation == OP_ENCRYPT);
}

// True when the file in the result's way holds exactly the bytes just written:
// then nothing needs to change. The sizes tell most files apart unread. Leaves
// both open for a kept file to take the result's access.
bool GUARD_FILE::InTheWayIsTheResult(platform::File& older, platform::File& result) {
    if (static_cast<std::uint64_t>(finalInTheWay_->Size) != preparedBytes_) {
        return false;
    }
    platform::FileStatus opened;
    if (older.OpenForReading(folder_, finalInFolder_, false) != 0 ||
        result.OpenForReading(folder_, tempInFolder_, false) != 0 || older.Status(opened) != 0 ||
        opened.Id != finalInTheWay_->Id) {
        return false;
    }
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    std::vector<unsigned char> olderBytes(kPiece);
    std::vector<unsigned char> resultBytes(kPiece);
    for (;;) {
        std::size_t olderCount = 0;
        std::size_t resultCount = 0;
        if (older.ReadFull(olderBytes.data(), kPiece, olderCount) != 0 ||
            result.ReadFull(resultBytes.data(), kPiece, resultCount) != 0 ||
            olderCount != resultCount ||
            std::memcmp(olderBytes.data(), resultBytes.data(), olderCount) != 0) {
            return false;
        }
        if (olderCount == 0) {
            return true;
        }
    }
}

// An older file that holds exactly the result stays, with exactly the access the
// new result has, so it never allows more than the source. One that cannot take
// it (another user's, a file system that refuses) is in the way like any other,
// and so is one with other names, whose access is not this result's to change.
bool GUARD_FILE::KeepInTheWay(const std::string& finalPath) {
    platform::File older;
    platform::File result;
    if (!InTheWayIsTheResult(older, result)) {
        return false;
    }
    if (finalInTheWay_->Links > 1) {
        TraceLog.WriteLog(0, finalPath + " already holds the result but has " +
                                 std::to_string(finalInTheWay_->Links) + " hard links");
        return false;
    }
    if (const int error = older.MatchAccessOf(result); error != 0) {
        TraceLog.WriteLog(
            0,
            WithReason(finalPath + " already holds the result but can't take its access", error));
        return false;
    }
    result.Close();
    if (const int error = folder_.Remove(tempInFolder_); error != 0) {
        TraceLog.WriteLog(0, WithReason(TempName + " can't be removed", error));
    }
    TraceLog.WriteLog(0, finalPath + " already holds the result and was kept");
    return true;
}

// The older file under the result's name goes where the user can take it back;
// where no trash can take it, it stays and the file is refused.
bool GUARD_FILE::MoveInTheWayToTrash(const std::string& finalPath) {
    std::string where;
    if (const int error = platform::MoveToTrash(folder_, finalInFolder_, where); error != 0) {
        return RemoveTemp(
            Refusal::Exists,
            WithReason(finalPath + " is in the way and can't be moved to the trash", error),
            platform::UserMessage(
                "%s,未做任何改动",
                {WithReason(platform::UserMessage("目标文件 %s 无法移到回收站", {finalPath}),
                            error)}));
    }
    trashedTo_ = where;
    TraceLog.WriteLog(0, finalPath + " was in the way and was moved to the trash: " + where);
    return true;
}

// The commit step. A stop raised before it, a source changed since it was opened
// and a final name taken or changed since it was checked each leave every file as
// it was; an older file in the way goes to the trash; then one rename puts the
// result in place, replacing nothing but the source in its own place.
bool GUARD_FILE::FinishFile() {
    trashedTo_.clear();
    if (StopRaised()) {
        return Stopped();
    }
    platform::FileStatus source;
    if (folder_.StatusOf(sourceInFolder_, !Replace, source) != 0 ||
        !platform::SameFileUnchanged(source, sourceAtOpen_)) {
        return RemoveTemp(Refusal::Changed, FileName + " was changed while it was being processed!",
                          platform::UserMessage("源文件在处理期间被改动,未做任何改动"));
    }
    const std::string finalPath = FinalName();
    if (finalInTheWay_) {
        platform::NameKind kind = platform::NameKind::Missing;
        platform::FileStatus now;
        if (folder_.Inspect(finalInFolder_, kind, now) != 0 ||
            kind != platform::NameKind::Regular ||
            !platform::SameFileUnchanged(now, *finalInTheWay_)) {
            return RemoveTemp(
                Refusal::Changed, finalPath + " was changed while the file was being processed!",
                platform::UserMessage("目标文件 %s 在处理期间被改动,未做任何改动", {finalPath}));
        }
    }
    if (finalInTheWay_ && KeepInTheWay(finalPath)) {
        return true;
    }
    // Never the source in its own place: its plain text must not live on in a trash.
    if (finalInTheWay_ && !MoveInTheWayToTrash(finalPath)) {
        return false;
    }
    if (const int error = folder_.Rename(tempInFolder_, finalInFolder_, Replace);
        !trashedTo_.empty() && error != 0) {
        return RemoveTemp(
            FailureOf(error),
            WithReason("rename file error! filename:" + finalPath, error) +
                "; the file that was in its way is in the trash: " + trashedTo_,
            platform::UserMessage(
                "%s,原有的目标文件 %s 已移到回收站",
                {WithReason(platform::UserMessage("无法改名为目标文件"), error), finalPath}));
    } else if (error == EEXIST && !Replace) {
        return RemoveTemp(
            Refusal::Exists, finalPath + " appeared while the file was being processed!",
            platform::UserMessage("目标文件 %s 在处理期间出现,未做任何改动", {finalPath}));
    } else if (error != 0) {
        return RemoveTemp(FailureOf(error),
                          WithReason("rename file error! filename:" + finalPath, error),
                          platform::UserMessage(
                              "%s,原文件未改变",
                              {WithReason(platform::UserMessage("无法改名为目标文件"), error)}));
    }
    return true;
}
