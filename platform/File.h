// File handles for the file job: regular files only, every call checked.
#pragma once

#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// Which file a path leads to: equal for every name (and link) of the same file.
struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    auto operator<=>(const FileId&) const = default;
};

struct FileStatus {
    FileId Id;
    std::int64_t Size = 0;
    mode_t Permissions = 0;  // the 07777 bits
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    std::uint64_t Links = 1;
    // Nanoseconds since 1970: the last change of the contents, and of anything
    // about the file (contents, owner, mode, names).
    std::int64_t Modified = 0;
    std::int64_t Changed = 0;
};

// True when `a` and `b` are the same file with the same contents, as far as the
// file system tells: an append, a write or a save under the name makes them differ.
bool SameFileUnchanged(const FileStatus& a, const FileStatus& b);

// What a name stands for in its directory; a final symbolic link is not followed.
enum class NameKind { Missing, Regular, Directory, Other };

// A folder opened once; the names below are taken relative to it, so a folder
// swapped for a link after it was opened redirects none of them. On Windows the
// folder is held so that it cannot be moved or replaced meanwhile.
class FolderHandle {
  public:
    FolderHandle() = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    ~FolderHandle();

    // Opens the folder `path` names, following links as the path says.
    // Returns 0 or an errno value.
    int Open(const std::string& path);
    void Close();

    // What `name` stands for, a final link not followed; `status` is set for an
    // existing name. Returns 0 (also for Missing) or an errno value.
    int Inspect(const std::string& name, NameKind& kind, FileStatus& status) const;
    // The status of the file `name` leads to (a final link followed when asked).
    int StatusOf(const std::string& name, bool followLink, FileStatus& status) const;

    // Gives `from` the name `to`. `replace` false refuses (EEXIST) when `to` exists,
    // even where the file system has no rename that refuses. On Windows a file
    // another program holds is waited for, about two seconds at most.
    int Rename(const std::string& from, const std::string& to, bool replace) const;
    int Remove(const std::string& name) const;
    // Makes the names' changes durable; best effort, as not every file system can
    // sync a folder. On Windows renames are written through, so nothing is left.
    void Sync() const;
    // The largest file the folder's file system can hold, where that is less than
    // any size a file may have elsewhere (FAT: 4 GiB - 1); none otherwise.
    std::optional<std::uint64_t> LargestFile() const;

  private:
    friend class File;
    friend int MoveToTrash(const FolderHandle& folder, const std::string& name, std::string& where);
    friend bool IsInTrash(const FolderHandle& folder);
    // The path of `name` in the folder, for systems that name files by paths only.
    std::string PathOf(const std::string& name) const;

    std::string path_;
    int fd_ = -1;
};

// An owned file descriptor (on Windows, one the C runtime made for a handle of
// CreateFileW), closed on destruction.
class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Opens a regular file for reading; others may keep reading and writing it.
    // Directories, FIFOs and devices are refused with EISDIR / EINVAL, and a FIFO
    // never blocks the open. Returns 0 or an errno value.
    int OpenForReading(const std::string& path);
    // The same for `name` in `folder`; with `followLink` false a link is refused
    // (ELOOP), on Windows any reparse point.
    int OpenForReading(const FolderHandle& folder, const std::string& name, bool followLink);

    // Opens a file, pipe, FIFO or terminal to be read as a stream (a directory is
    // refused with EISDIR). The open of a FIFO waits for a writer; a signal that
    // arrives meanwhile ends the wait with EINTR, as it ends a ReadSome.
    int OpenForStreaming(const std::string& path);

    // Creates a new file that must not exist yet (no symlink is followed), with
    // exactly the read, write and execute bits given; setuid, setgid and sticky
    // bits are never set. A file system that keeps no mode bits (exFAT, FAT, some
    // shares) may refuse to set them; then the bits it shows for every file do.
    // Returns 0 or an errno value (EEXIST).
    int CreateExclusive(const FolderHandle& folder, const std::string& name, mode_t permissions);

    // Gives the open file this owner and group. Returns 0 or an errno value
    // (EPERM where the process may not).
    int SetOwner(std::uint32_t owner, std::uint32_t group);
    // Gives the open file this group only, as its owner may where it is a member.
    int SetGroup(std::uint32_t group);
    // Copies the access rules of `source` (its POSIX ACL) onto this file.
    int CopyAccessRules(const File& source);
    // Copies the other extended attributes of `source`; file capabilities are
    // never carried, as setuid is not.
    int CopyExtendedAttributes(const File& source);
    // Gives this file exactly the access `model` has: its owner and group, mode
    // bits, ACL and other extended attributes (those `model` lacks taken away), and
    // its modification time. The owner comes first, so a file the process may not
    // change is left as it was (EPERM). Returns 0 or an errno value.
    int MatchAccessOf(const File& model);
    // Gives the file this modification time, as a finished result keeps its source's.
    int SetModifiedTime(const FileStatus& source);

    // Takes a shared lock on the open file without waiting, held until it is
    // closed, so that programs that lock the file before writing it wait meanwhile.
    // EWOULDBLOCK when another program holds a lock to write it (flock or a POSIX
    // record lock); 0 also where the file system has no locks. On Windows the
    // lock is only tested: there a held lock would fail others' writes.
    int LockShared();

    bool IsOpen() const { return fd_ >= 0; }

    // Reads until `size` bytes are in or the file ends; `count` is what was read.
    int ReadFull(void* buffer, std::size_t size, std::size_t& count);
    int WriteAll(const void* buffer, std::size_t size);
    // One read of at most `size` bytes; `count` 0 at the end. EINTR is returned,
    // not retried, so a stop signal can end a wait for a pipe's writer.
    int ReadSome(void* buffer, std::size_t size, std::size_t& count);
    // Like ReadFull, at `offset` and without moving the file position.
    int ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& count);
    // Goes back to the start of the file, for a read after a probe.
    int Rewind();

    int Status(FileStatus& status) const;

    int Sync();
    // Starts writing bytes [offset, offset + length) to the disk without waiting,
    // so a long write overlaps with whatever comes next. Returns 0 or an errno value.
    int StartWriteBack(std::uint64_t offset, std::uint64_t length);
    // Waits until those bytes are on the disk and drops them from the page cache,
    // so a long write leaves few dirty pages. Reports a write error that Sync would
    // otherwise report. Where the system has neither, both do nothing.
    int SettleWriteBack(std::uint64_t offset, std::uint64_t length);
    // Closes and reports the close's own error (some file systems report late write errors here).
    int Close();

  private:
    // Releases `fd` even when it reports an error; each system has its own.
    static int CloseDescriptor(int fd);

    int fd_ = -1;
};

// One read from descriptor `fd`, as File::ReadSome.
int ReadSomeFrom(int fd, void* buffer, std::size_t size, std::size_t& count);

// Writes all `size` bytes to descriptor `fd`, going on after partial and
// interrupted writes. Returns 0 or an errno value.
int WriteAllTo(int fd, const void* buffer, std::size_t size);

// The file `path` leads to, links followed; none when there is no such file.
std::optional<FileId> IdentityOf(const std::string& path);

// The file an open descriptor (on Windows, a C runtime descriptor) refers to.
std::optional<FileId> IdentityOfDescriptor(int fd);

// Puts a stand-in on each of the standard descriptors 0, 1 and 2 that is closed,
// one that fails every read or write as a closed one would, so that none of the
// program's own files ever takes that number. Call first thing at start-up.
void ReserveStandardDescriptors();

// The system's text for an errno value.
std::string ErrorText(int error);

// Opens `path` for appending, creating it when missing; null with errno set on
// failure. A link is not followed (ELOOP), a FIFO never blocks the open, and
// anything but a regular file is refused (EINVAL).
std::FILE* OpenForAppending(const std::string& path);

}  // namespace platform
