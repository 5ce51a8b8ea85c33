#include "platform/File.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/FileFault.h"
#include "platform/Path.h"
#include "platform/windows/ErrorCode.h"
#include "platform/windows/LongPath.h"

namespace platform {

namespace {

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxTransfer = 1u << 30;

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Hands `handle` to the C runtime, which closes it with the descriptor.
int Adopt(HANDLE handle, int flags, int& fd) {
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return EMFILE;
    }
    return 0;
}

// Windows has no mode bits: a read-only file reads as 0444, any other as 0666,
// as the C runtime's stat reports them.
mode_t PermissionsOf(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

// The volume and the file's index on it name one file, whatever name leads there.
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileId{info.dwVolumeSerialNumber,
                  std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// 100-nanosecond intervals from 1601 to 1970.
constexpr std::int64_t kEpochOffset = 116444736000000000;

std::int64_t Nanoseconds(const FILETIME& time) {
    const auto ticks =
        static_cast<std::int64_t>(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
    return (ticks - kEpochOffset) * 100;
}

std::int64_t Nanoseconds(const LARGE_INTEGER& time) {
    return (time.QuadPart - kEpochOffset) * 100;
}

void Fill(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info, FileStatus& status) {
    status.Id = IdOf(info);
    status.Size =
        static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    status.Permissions = PermissionsOf(info.dwFileAttributes);
    // Windows files have no POSIX owner and group; see SetOwner.
    status.Owner = 0;
    status.Group = 0;
    status.Links = info.nNumberOfLinks;
    status.Modified = Nanoseconds(info.ftLastWriteTime);
    FILE_BASIC_INFO basic{};
    status.Changed = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                         ? Nanoseconds(basic.ChangeTime)
                         : status.Modified;
}

// A handle that reads only attributes, so it opens whatever others hold open;
// `flags` may add FILE_FLAG_OPEN_REPARSE_POINT so a final link is not followed.
HANDLE OpenForAttributes(const std::string& path, DWORD flags) {
    return CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

// Closing the descriptor closes its handle too, so the file can then be removed.
int File::CloseDescriptor(int fd) {
    return _close(fd) == 0 ? 0 : errno;
}

namespace {

// Opens a regular file for reading; others may go on reading, writing, renaming
// and deleting it meanwhile. Backup semantics let a directory open, so it can be
// told apart below; with `flags` FILE_FLAG_OPEN_REPARSE_POINT a reparse point is
// refused (ELOOP) instead of followed. Files are read from start to end, so the
// cache may read far ahead.
int OpenRegularForReading(const std::string& path, DWORD flags, int& fd) {
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    int error = 0;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        error = EINVAL;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error = ELOOP;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = EISDIR;
    }
    if (error != 0) {
        CloseHandle(handle);
        return error;
    }
    return Adopt(handle, _O_RDONLY | _O_BINARY, fd);
}

}  // namespace

int File::OpenForReading(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    return OpenRegularForReading(path, 0, fd_);
}

int File::OpenForReading(const FolderHandle& folder, const std::string& name, bool followLink) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    return OpenRegularForReading(folder.PathOf(name), followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT,
                                 fd_);
}

int File::OpenForStreaming(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return EISDIR;
    }
    return Adopt(handle, _O_RDONLY | _O_BINARY, fd_);
}

int File::CreateExclusive(const FolderHandle& folder, const std::string& name, mode_t) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    std::size_t none = 0;
    if (const int fault = FileFault(FileCall::Create, none); fault != 0) {
        return fault;
    }
    // CREATE_NEW fails on any existing name, a reparse point included, and follows none.
    // Others may read the file while it is written, never write or delete it.
    const HANDLE handle =
        CreateFileW(WidePath(folder.PathOf(name)).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    return Adopt(handle, _O_WRONLY | _O_BINARY, fd_);
}

namespace {

// Reads until `size` bytes or the end of the file; `offset` null reads at the file position.
int ReadUntilFull(HANDLE handle, void* buffer, std::size_t size, std::size_t& count,
                  const std::uint64_t* offset) {
    count = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (count < size) {
        const auto want = static_cast<DWORD>(std::min(size - count, kMaxTransfer));
        DWORD got = 0;
        OVERLAPPED at{};
        if (offset != nullptr) {
            const std::uint64_t position = *offset + count;
            at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
        }
        if (!ReadFile(handle, bytes + count, want, &got, offset != nullptr ? &at : nullptr)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return LastErrorAsErrno();
        }
        if (got == 0) {
            break;
        }
        count += got;
    }
    return 0;
}

}  // namespace

int File::ReadFull(void* buffer, std::size_t size, std::size_t& count) {
    const int fault = FileFault(FileCall::Read, size);
    const int error = ReadUntilFull(HandleOf(fd_), buffer, size, count, nullptr);
    return error != 0 ? error : fault;
}

int ReadSomeFrom(int fd, void* buffer, std::size_t size, std::size_t& count) {
    count = 0;
    DWORD got = 0;
    if (!ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &got,
                  nullptr)) {
        // The writer of a pipe has gone: its end.
        const DWORD error = GetLastError();
        return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : LastErrorAsErrno();
    }
    count = got;
    return 0;
}

int File::ReadSome(void* buffer, std::size_t size, std::size_t& count) {
    return ReadSomeFrom(fd_, buffer, size, count);
}

int File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& count) {
    // A read at an offset moves a synchronous handle's position: put it back.
    const HANDLE handle = HandleOf(fd_);
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        return LastErrorAsErrno();
    }
    const int error = ReadUntilFull(handle, buffer, size, count, &offset);
    SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    return error;
}

int File::WriteAll(const void* buffer, std::size_t size) {
    const int fault = FileFault(FileCall::Write, size);
    const int error = WriteAllTo(fd_, buffer, size);
    return error != 0 ? error : fault;
}

int File::Status(FileStatus& status) const {
    const HANDLE handle = HandleOf(fd_);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return LastErrorAsErrno();
    }
    Fill(handle, info, status);
    return 0;
}

int File::LockShared() {
    // Held, a lock would fail every other program's writes to the file.
    const HANDLE handle = HandleOf(fd_);
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        return GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : 0;
    }
    UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
    return 0;
}

int File::Rewind() {
    return SetFilePointerEx(HandleOf(fd_), LARGE_INTEGER{}, nullptr, FILE_BEGIN)
               ? 0
               : LastErrorAsErrno();
}

int File::SetOwner(std::uint32_t, std::uint32_t) {
    // Nothing to carry over: a new file belongs to the user who made it and takes
    // its access rules from its folder, as every file written there does.
    return 0;
}

int File::SetGroup(std::uint32_t) {
    return 0;
}

int File::CopyAccessRules(const File&) {
    // Access rules come from the folder, as for the owner above.
    return 0;
}

int File::CopyExtendedAttributes(const File&) {
    return 0;
}

int File::MatchAccessOf(const File&) {
    // A result takes no access of its source here (the folder gives it), so a kept
    // file has nothing of the source's to take.
    return 0;
}

int File::SetModifiedTime(const FileStatus& source) {
    const auto ticks = static_cast<std::uint64_t>(source.Modified / 100 + kEpochOffset);
    const FILETIME written{static_cast<DWORD>(ticks & 0xFFFFFFFFu),
                           static_cast<DWORD>(ticks >> 32)};
    return SetFileTime(HandleOf(fd_), nullptr, nullptr, &written) ? 0 : LastErrorAsErrno();
}

int File::Sync() {
    // One flush to make, unless the seam leaves it out.
    std::size_t flushes = 1;
    const int fault = FileFault(FileCall::Sync, flushes);
    const int error = flushes == 0 || FlushFileBuffers(HandleOf(fd_)) ? 0 : LastErrorAsErrno();
    return error != 0 ? error : fault;
}

// Windows has no partial write-back to start or wait for: large writes are the
// nearest it offers, and FlushFileBuffers at the end does the rest.
int File::StartWriteBack(std::uint64_t, std::uint64_t) {
    return 0;
}

int File::SettleWriteBack(std::uint64_t, std::uint64_t) {
    return 0;
}

int WriteAllTo(int fd, const void* buffer, std::size_t size) {
    const HANDLE handle = HandleOf(fd);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t written = 0;
    while (written < size) {
        const auto want = static_cast<DWORD>(std::min(size - written, kMaxTransfer));
        DWORD put = 0;
        if (!WriteFile(handle, bytes + written, want, &put, nullptr)) {
            return LastErrorAsErrno();
        }
        if (put == 0) {
            return EIO;
        }
        written += put;
    }
    return 0;
}

std::string FolderHandle::PathOf(const std::string& name) const {
    return ChildPath(path_, name);
}

int FolderHandle::Open(const std::string& path) {
    Close();
    // Held without delete sharing, so nobody can move or replace the folder while
    // the job works in it.
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    if (const int error = Adopt(handle, _O_RDONLY | _O_BINARY, fd_); error != 0) {
        return error;
    }
    path_ = path;
    return 0;
}

void FolderHandle::Close() {
    if (fd_ >= 0) {
        _close(fd_);
        fd_ = -1;
    }
}

int FolderHandle::Inspect(const std::string& name, NameKind& kind, FileStatus& status) const {
    const HANDLE handle = OpenForAttributes(PathOf(name), FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        kind = NameKind::Missing;
        const int error = LastErrorAsErrno();
        return error == ENOENT ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const int error = known ? 0 : LastErrorAsErrno();
    const DWORD type = GetFileType(handle);
    if (known) {
        Fill(handle, info, status);
    }
    CloseHandle(handle);
    if (!known) {
        return error;
    }
    // A reparse point stands where Linux has a symbolic link: neither file nor folder.
    const DWORD attributes = info.dwFileAttributes;
    kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? NameKind::Other
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? NameKind::Directory
           : type == FILE_TYPE_DISK                         ? NameKind::Regular
                                                            : NameKind::Other;
    return 0;
}

int FolderHandle::StatusOf(const std::string& name, bool followLink, FileStatus& status) const {
    const HANDLE handle =
        OpenForAttributes(PathOf(name), followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const int error = known ? 0 : LastErrorAsErrno();
    if (known) {
        Fill(handle, info, status);
    }
    CloseHandle(handle);
    return error;
}

int FolderHandle::Rename(const std::string& from, const std::string& to, bool replace) const {
    std::size_t none = 0;
    if (const int fault = FileFault(FileCall::Rename, none); fault != 0) {
        return fault;
    }
    const std::wstring source = WidePath(PathOf(from));
    const std::wstring target = WidePath(PathOf(to));
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    // A virus scanner, an indexer or an editor holding either file lets go soon.
    constexpr auto kPatience = std::chrono::seconds(2);
    constexpr auto kPause = std::chrono::milliseconds(100);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (MoveFileExW(source.c_str(), target.c_str(), flags)) {
            return 0;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION &&
             error != ERROR_ACCESS_DENIED) ||
            std::chrono::steady_clock::now() >= deadline) {
            SetLastError(error);
            return LastErrorAsErrno();
        }
        std::this_thread::sleep_for(kPause);
    }
}

int FolderHandle::Remove(const std::string& name) const {
    const std::wstring wide = WidePath(PathOf(name));
    if (DeleteFileW(wide.c_str())) {
        return 0;
    }
    // A temporary file that took its source's read-only attribute goes all the same.
    const int error = LastErrorAsErrno();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        !SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        return error;
    }
    return DeleteFileW(wide.c_str()) ? 0 : LastErrorAsErrno();
}

void FolderHandle::Sync() const {}

std::optional<std::uint64_t> FolderHandle::LargestFile() const {
    wchar_t system[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(HandleOf(fd_), nullptr, 0, nullptr, nullptr, nullptr, system,
                                       MAX_PATH + 1)) {
        return std::nullopt;
    }
    // FAT and FAT32 count a file's size in 32 bits; exFAT does not.
    const std::wstring_view name(system);
    if (name == L"FAT" || name == L"FAT32") {
        return std::uint64_t{0xFFFFFFFFu};
    }
    return std::nullopt;
}

std::optional<FileId> IdentityOf(const std::string& path) {
    const HANDLE handle = OpenForAttributes(path, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known ? std::optional<FileId>(IdOf(info)) : std::nullopt;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::optional<FileId> IdentityOfDescriptor(int fd) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(HandleOf(fd), &info)) {
        return std::nullopt;
    }
    return IdOf(info);
}

void ReserveStandardDescriptors() {
    // The C runtime never hands out 0, 1 or 2 for a file the program opens.
}

std::FILE* OpenForAppending(const std::string& path) {
    // "N": not inherited by programs this one starts.
    return _wfopen(WidePath(path).c_str(), L"aN");
}

}  // namespace platform
