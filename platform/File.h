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
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

struct FileStatus {
    FileId id;
    std::int64_t size = 0;
    mode_t permissions = 0;  // the 07777 bits
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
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

    // Creates a new file that must not exist yet (no symlink is followed), with
    // exactly the read, write and execute bits given; setuid, setgid and sticky
    // bits are never set. Returns 0 or an errno value (EEXIST).
    int CreateExclusive(const std::string& path, mode_t permissions);

    // Gives the open file this owner and group. Returns 0 or an errno value
    // (EPERM where the process may not).
    int SetOwner(std::uint32_t owner, std::uint32_t group);

    bool IsOpen() const { return fd_ >= 0; }

    // Reads until `size` bytes are in or the file ends; `count` is what was read.
    int ReadFull(void* buffer, std::size_t size, std::size_t& count);
    int WriteAll(const void* buffer, std::size_t size);
    // Like ReadFull, at `offset` and without moving the file position.
    int ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& count);

    int Status(FileStatus& status) const;

    int Sync();
    // Closes and reports the close's own error (some file systems report late write errors here).
    int Close();

  private:
    // Releases `fd` even when it reports an error; each system has its own.
    static int CloseDescriptor(int fd);

    int fd_ = -1;
};

// Writes all `size` bytes to descriptor `fd`, going on after partial and
// interrupted writes. Returns 0 or an errno value.
int write_all(int fd, const void* buffer, std::size_t size);

// What a name stands for in its directory; a final symbolic link is not followed.
enum class NameKind { Missing, Regular, Directory, Other };
// Returns 0 (also for Missing) or an errno value such as ENAMETOOLONG; `id` is
// set for an existing name.
int InspectName(const std::string& path, NameKind& kind, FileId& id);

// The file `path` leads to, links followed; none when there is no such file.
std::optional<FileId> IdentityOf(const std::string& path);

// Atomically gives `from` the name `to`, replacing a file of that name.
int RenameReplacing(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);
// True when `path` itself is a symbolic link (whatever it points to); on Windows,
// any reparse point.
bool IsSymbolicLink(const std::string& path);
// Makes a finished rename durable; best effort, as not every file system can sync a
// directory. On Windows the rename itself is written through, so nothing is left to do.
void SyncDirectoryOf(const std::string& path);

// The system's text for an errno value.
std::string ErrorText(int error);

// Opens `path` for appending, creating it when missing; null with errno set on failure.
std::FILE* OpenForAppending(const std::string& path);

}  // namespace platform
