// The file job's checks: the settings, the source and the result's name, each
// before the temporary file is made, so a refusal writes nothing.
#include "engine/Encrypt_file.h"

#include <cerrno>
#include <string>

#include "engine/FileJobRefusals.h"
#include "engine/HeadCheck.h"
#include "engine/ProgressMessages.h"
#include "log/Log.h"
#include "platform/Attributes.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Trash.h"
#include "platform/UserMessage.h"

using file_job::WithReason;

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
        return RefuseCannotOpen(error);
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
