// The file job's block loop: the temporary file made beside the source with the
// source's access, then the body read, scrambled and written chunk by chunk.
#include "engine/Encrypt_file.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/FileJobRefusals.h"
#include "engine/Keystream.h"
#include "engine/ProgressMessages.h"
#include "engine/WriteBackPacing.h"
#include "log/Log.h"
#include "platform/File.h"
#include "platform/UserMessage.h"

using file_job::FailureOf;
using file_job::WithReason;

void GUARD_FILE::PostProgress(unsigned message, std::int64_t bytes) const {
    if (ProgressWindow) {
        platform::post_message(*ProgressWindow, message, bytes, 0);
    }
}

void GUARD_FILE::EncodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamEncode(buffer, length, grade, Position);
}

void GUARD_FILE::DecodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade) {
    KeystreamDecode(buffer, length, grade, Position);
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
