// The file job: encrypts a plain file into a protected file or decrypts one back,
// through an exclusive temporary file that takes the final name atomically.
// Its steps are in Encrypt_file.cpp, each stage in a FileJob*.cpp named for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/FileFormat.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/Secret.h"
#include "platform/Translate.h"
#include "platform/UserMessage.h"

inline constexpr std::int32_t OP_ENCRYPT = 1;
inline constexpr std::int32_t OP_DECRYPT = 2;

// The job reads, scrambles and writes this much at a time: large calls cost the
// kernel far less per byte than the format's blocks. A whole number of blocks, so
// a progress message still falls after every block.
inline constexpr std::size_t kChunkSize = 40 * BLOCK_SIZE;
static_assert(kChunkSize % BLOCK_SIZE == 0);
// How many chunks the disk may still be writing while the next is read; older
// ones are waited for and leave the page cache.
inline constexpr std::uint64_t kWriteBackLag = 4;

// No file system limits a file's size below this (FAT: 4 GiB - 1).
inline constexpr std::uint64_t kSmallestFileSizeLimit = 0xFFFFFFFFu;

// Summary of a file encrypted or decrypted and put in place.
inline constexpr const char* SUMMARY_DONE = platform::UserText("完成");
// Summary of a file whose job a stop request ended before its commit point.
inline constexpr const char* SUMMARY_STOPPED = platform::UserText("已中断,原文件未改变");
// Summary of a protected file the password given does not open.
inline constexpr const char* SUMMARY_WRONG_PASSWORD = platform::UserText("密码不正确,无法解密文件");

// How the last operation ended, for callers that act on it; Summary says it in words.
// Prepared: written but not yet synced and committed (CommitLater).
enum class JobEnd { Done, Stopped, WrongPassword, NotDone, Prepared };

// Why the last operation refused or failed its file (None when it did not), for
// callers that tell the kinds apart; Summary says it in words. Exists: a file in
// the way (the temporary file's name, or the final name).
enum class Refusal {
    None,
    WrongOperation,
    BadSettings,
    CannotOpen,
    NotProtected,
    AlreadyProtected,
    WrongPassword,
    InUse,
    SymbolicLink,
    HardLinks,
    ReadOnly,
    OwnFile,
    InTrash,
    BadName,
    Exists,
    Changed,
    Metadata,
    NoSpace,
    TooLarge,
    IoError,
};

class GUARD_FILE {
  public:
    std::string FileName;
    std::string TempName;
    bool Replace = false;
    std::int32_t Operation = 0;
    std::int32_t Grade = 0;
    std::int32_t UsePassword = 0;
    std::string Summary;
    // The same, kept to be shown again in another language.
    platform::UserMessage SummaryMessage;
    // As typed (UTF-8), shared with whoever holds it, never copied; stored in
    // the header as CP936.
    platform::SharedSecret Password;
    std::int32_t Position = 0;
    FILEHEAD Head;
    // When set and raised, the running operation stops at the next block boundary
    // or, at the latest, just before the final rename (its commit point), removes
    // its temporary file and leaves the source as it was.
    const std::atomic<bool>* StopRequest = nullptr;
    // The files of the batch this job runs in, when set: a decryption never
    // replaces one of them under its result's name.
    const std::set<platform::FileId>* BatchFiles = nullptr;
    // The file the results are reported into, when it is one: never an item, never
    // replaced, as the trace log is not.
    std::optional<platform::FileId> OutputFile;
    // Where the progress messages go; unset, nowhere: the job knows no window but
    // the one its caller names.
    std::optional<platform::WindowHandle> ProgressWindow;
    // When set, EncryptFile and DecryptFile end once the temporary file is written,
    // with End == Prepared and the item's folder still open; the caller then calls
    // SyncPrepared (on any thread), CommitPrepared and SyncFolder, so several files
    // can share the disk's syncs.
    bool CommitLater = false;
    // How the last EncryptFile or DecryptFile ended.
    JobEnd End = JobEnd::NotDone;
    Refusal Reason = Refusal::None;
    // The system's reason (an errno value) when the last operation failed opening,
    // reading, writing or syncing a file, so a batch can tell a full disk or a lack
    // of descriptors from other failures; 0 otherwise.
    int SystemError = 0;

    bool EncryptFile();
    bool DecryptFile();
    // True when FileName starts with a valid protected-file header; fills Head.
    bool ReadFileHead();
    void EncodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade);
    void DecodeBuffer(unsigned char* buffer, std::ptrdiff_t length, int grade);
    // The commit step of a running operation, once the temporary file is written and
    // synced: checks that the source is unchanged and the final name still as it was
    // checked, moves an older file in the result's way to the trash (or keeps it with
    // the result's access, and drops TempName, when it holds the same bytes), then
    // renames TempName to the final name. On any failure TempName is removed and
    // every other file is left as it was, but for a file already in the trash, which
    // the log and Summary name.
    bool FinishFile();
    // Makes the prepared temporary file durable and closes it; 0 or an errno value.
    int SyncPrepared();
    // Ends a prepared file, given what SyncPrepared returned: a failed sync removes
    // the temporary file, otherwise the commit step runs. The rename is not yet
    // durable: SyncFolder makes it so.
    bool CommitPrepared(int syncError);
    // Makes the renames in the item's folder durable.
    void SyncFolder();
    // The name the result of FileName takes, or would take, with the settings as
    // they are.
    std::string FinalName() const;
    // Where the last operation moved an older file in the result's way: its path in
    // the trash ("the Recycle Bin" on Windows); empty when it moved none.
    const std::string& TrashedTo() const { return trashedTo_; }
    // The size of the prepared temporary file.
    std::uint64_t PreparedBytes() const { return preparedBytes_; }
    // Fails the running operation for want of memory: its temporary file is removed
    // and Summary and the log say why. Returns false.
    bool OutOfMemory();

  private:
    bool Encrypt();
    bool Decrypt();
    int OpenInFolder(platform::File& source);
    bool RefuseLinkInPlace(int openError);
    bool RefuseTrashed();
    bool KeepOwnerAndAttributes(platform::File& source, platform::File& temp,
                                const platform::FileStatus& status);
    bool RemoveTemp(Refusal reason, const std::string& logEntry,
                    const platform::UserMessage& summary);
    bool PutInPlace();
    bool Commit(int syncError);
    bool Refuse(Refusal reason, const std::string& logEntry, const platform::UserMessage& summary);
    // The source could not be opened, or read from its start, for `error`.
    bool RefuseCannotOpen(int error);
    void SetSummary(platform::UserMessage summary);
    bool RefuseEmptyPassword();
    bool CheckEncryptSettings(platform::Secret& passwordBytes);
    bool CheckSource(platform::File& source, platform::FileStatus& status);
    bool ProbeHead(platform::File& file);
    void PostProgress(unsigned message, std::int64_t bytes) const;
    bool CheckResultSize(const platform::FileStatus& status);
    bool CheckFinalName();
    bool InTheWayIsTheResult(platform::File& older, platform::File& result);
    bool KeepInTheWay(const std::string& finalPath);
    bool MoveInTheWayToTrash(const std::string& finalPath);
    bool StopRaised() const;
    bool WriteResult(platform::File& source, const platform::FileStatus& status,
                     const unsigned char* head, std::size_t headSize, int grade, bool encode);
    bool DiscardTemp(platform::File& temp, Refusal reason, const std::string& logEntry,
                     const platform::UserMessage& summary);
    bool Stopped();

    // The source's folder, held from the opening of the source to the end of the
    // commit step, and the names inside it of the source, the temporary file and
    // the result.
    platform::FolderHandle folder_;
    std::string sourceInFolder_;
    std::string tempInFolder_;
    std::string finalInFolder_;
    platform::FileStatus sourceAtOpen_;
    // Set from the creation of the temporary file until it is removed or renamed.
    bool tempIsOurs_ = false;
    // The older result under the final name that the commit moves to the trash.
    std::optional<platform::FileStatus> finalInTheWay_;
    // Set once the commit moved the older result to the trash: where it went.
    std::string trashedTo_;
    // The temporary file from its last write to its sync.
    platform::File prepared_;
    std::uint64_t preparedBytes_ = 0;
};
