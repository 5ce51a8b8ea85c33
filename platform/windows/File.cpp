#include "platform/File.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileFault.h"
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

int File::OpenForReading(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    // Others may go on reading, writing, renaming and deleting the file meanwhile.
    // Backup semantics let a directory open, so it can be told apart below.
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        CloseHandle(handle);
        return EINVAL;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return EISDIR;
    }
    return Adopt(handle, _O_RDONLY | _O_BINARY, fd_);
}

int File::CreateExclusive(const std::string& path, mode_t) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    // CREATE_NEW fails on any existing name, a reparse point included, and follows none.
    // Others may read the file while it is written, never write or delete it.
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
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
    const int error = write_all(fd_, buffer, size);
    return error != 0 ? error : fault;
}

int File::Status(FileStatus& status) const {
    const HANDLE handle = HandleOf(fd_);
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER length{};
    if (!GetFileInformationByHandle(handle, &info) || !GetFileSizeEx(handle, &length)) {
        return LastErrorAsErrno();
    }
    status.id = IdOf(info);
    status.size = length.QuadPart;
    status.permissions = PermissionsOf(info.dwFileAttributes);
    // Windows files have no POSIX owner and group; see SetOwner.
    status.owner = 0;
    status.group = 0;
    return 0;
}

int File::SetOwner(std::uint32_t, std::uint32_t) {
    // Nothing to carry over: a new file belongs to the user who made it and takes
    // its access rules from its folder, as every file written there does.
    return 0;
}

int File::Sync() {
    std::size_t none = 0;
    const int fault = FileFault(FileCall::Sync, none);
    const int error = FlushFileBuffers(HandleOf(fd_)) ? 0 : LastErrorAsErrno();
    return error != 0 ? error : fault;
}

int write_all(int fd, const void* buffer, std::size_t size) {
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

int InspectName(const std::string& path, NameKind& kind, FileId& id) {
    const HANDLE handle = OpenForAttributes(path, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        kind = NameKind::Missing;
        const int error = LastErrorAsErrno();
        return error == ENOENT ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const int error = known ? 0 : LastErrorAsErrno();
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (!known) {
        return error;
    }
    id = IdOf(info);
    // A reparse point stands where Linux has a symbolic link: neither file nor folder.
    const DWORD attributes = info.dwFileAttributes;
    kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? NameKind::Other
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? NameKind::Directory
           : type == FILE_TYPE_DISK                         ? NameKind::Regular
                                                            : NameKind::Other;
    return 0;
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

int RenameReplacing(const std::string& from, const std::string& to) {
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrorAsErrno();
}

int RemoveFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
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

bool IsSymbolicLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void SyncDirectoryOf(const std::string&) {}

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::FILE* OpenForAppending(const std::string& path) {
    // "N": not inherited by programs this one starts.
    return _wfopen(WidePath(path).c_str(), L"aN");
}

}  // namespace platform
