#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileFault.h"
#include "platform/Path.h"

namespace platform {

namespace {

int ReleaseDescriptor(int fd) {
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

}  // namespace

int File::CloseDescriptor(int fd) {
    return ReleaseDescriptor(fd);
}

int File::OpenForReading(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is dropped
    // once the file is known to be regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        CloseDescriptor(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        CloseDescriptor(fd);
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (::fcntl(fd, F_SETFL, 0) != 0) {
        const int error = errno;
        CloseDescriptor(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int File::CreateExclusive(const std::string& path, mode_t permissions) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    // The umask must not narrow or widen what the source allowed.
    if (::fchmod(fd, permissions & 0777) != 0) {
        return errno;
    }
    return 0;
}

namespace {

// Reads until `size` bytes or the end of the file, retrying interrupted calls;
// `step(into, want, done)` reads like read(2), `done` bytes having been read before.
template <typename Step>
int ReadUntilFull(void* buffer, std::size_t size, std::size_t& count, Step step) {
    count = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (count < size) {
        const ssize_t got = step(bytes + count, size - count, count);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    return 0;
}

}  // namespace

int write_all(int fd, const void* buffer, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t put = ::write(fd, bytes + written, size - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<std::size_t>(put);
    }
    return 0;
}

int File::ReadFull(void* buffer, std::size_t size, std::size_t& count) {
    const int fault = FileFault(FileCall::Read, size);
    const int error = ReadUntilFull(buffer, size, count,
                                    [this](unsigned char* into, std::size_t want, std::size_t) {
                                        return ::read(fd_, into, want);
                                    });
    return error != 0 ? error : fault;
}

int File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& count) {
    return ReadUntilFull(buffer, size, count,
                         [this, offset](unsigned char* into, std::size_t want, std::size_t done) {
                             return ::pread(fd_, into, want, static_cast<off_t>(offset + done));
                         });
}

int File::WriteAll(const void* buffer, std::size_t size) {
    const int fault = FileFault(FileCall::Write, size);
    const int error = write_all(fd_, buffer, size);
    return error != 0 ? error : fault;
}

namespace {

FileId IdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

int File::SetOwner(std::uint32_t owner, std::uint32_t group) {
    return ::fchown(fd_, owner, group) == 0 ? 0 : errno;
}

int File::Status(FileStatus& status) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return errno;
    }
    status.id = IdOf(info);
    status.size = static_cast<std::int64_t>(info.st_size);
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    return 0;
}

int File::Sync() {
    std::size_t none = 0;
    const int fault = FileFault(FileCall::Sync, none);
    const int error = ::fsync(fd_) == 0 ? 0 : errno;
    return error != 0 ? error : fault;
}

int InspectName(const std::string& path, NameKind& kind, FileId& id) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        kind = NameKind::Missing;
        return errno == ENOENT ? 0 : errno;
    }
    id = IdOf(info);
    kind = S_ISREG(info.st_mode)   ? NameKind::Regular
           : S_ISDIR(info.st_mode) ? NameKind::Directory
                                   : NameKind::Other;
    return 0;
}

std::optional<FileId> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdOf(info);
}

int RenameReplacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void SyncDirectoryOf(const std::string& path) {
    const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ReleaseDescriptor(fd);
    }
}

std::string ErrorText(int error) {
    char text[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    return ::strerror_r(error, text, sizeof text);
}

std::FILE* OpenForAppending(const std::string& path) {
    return std::fopen(path.c_str(), "ae");
}

}  // namespace platform
