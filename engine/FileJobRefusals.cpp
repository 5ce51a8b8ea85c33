// The file job's refusals and failures, a stop and a lack of memory among them:
// the record's Summary, Reason and log entry, and the temporary file removed
// whenever the job fails after making it.
#include "engine/FileJobRefusals.h"

#include <cerrno>
#include <string>

#include "engine/Encrypt_file.h"
#include "log/Log.h"
#include "platform/File.h"
#include "platform/UserMessage.h"

namespace file_job {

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

}  // namespace file_job

using file_job::WithReason;

bool GUARD_FILE::Refuse(Refusal reason, const std::string& logEntry,
                        const platform::UserMessage& summary) {
    Reason = reason;
    TraceLog.WriteLog(0, logEntry);
    SetSummary(summary);
    return false;
}

bool GUARD_FILE::RefuseCannotOpen(int error) {
    return Refuse(Refusal::CannotOpen, WithReason(FileName + " can't be opened", error),
                  platform::UserMessage("无法打开文件"));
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
