// The file job's commit: the result made durable and checked once more, a file in
// its way moved to the trash, and the one rename that puts it in place.
#include "engine/Encrypt_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/FileJobRefusals.h"
#include "engine/Guarded.h"
#include "engine/ResultName.h"
#include "log/Log.h"
#include "platform/Attributes.h"
#include "platform/File.h"
#include "platform/Trash.h"
#include "platform/UserMessage.h"

using file_job::FailureOf;
using file_job::WithReason;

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

bool GUARD_FILE::CommitPrepared(int syncError) {
    return file_job::Guarded([this, syncError] { return Commit(syncError); },
                             [this] { return OutOfMemory(); });
}

int GUARD_FILE::SyncPrepared() {
    const int error = prepared_.Sync();
    const int closeError = prepared_.Close();
    return error != 0 ? error : closeError;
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
