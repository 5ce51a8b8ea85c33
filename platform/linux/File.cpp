#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileFault.h"
#include "platform/linux/MountTable.h"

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

namespace {

// Keeps a FIFO from blocking the open; cleared below once the file is known to be regular.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Takes `fd` when it is a regular file, with its status flags set to `flags`
// (clearing O_NONBLOCK); closes it otherwise.
int AdoptRegular(int fd, int& into, int flags = 0) {
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && ::fcntl(fd, F_SETFL, flags) != 0)) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (error != 0) {
        ReleaseDescriptor(fd);
        return error;
    }
    into = fd;
    return 0;
}

}  // namespace

int File::OpenForReading(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    return AdoptRegular(::open(path.c_str(), kReadFlags), fd_);
}

int File::OpenForReading(const FolderHandle& folder, const std::string& name, bool followLink) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    const int flags = kReadFlags | (followLink ? 0 : O_NOFOLLOW);
    return AdoptRegular(::openat(folder.fd_, name.c_str(), flags), fd_);
}

int File::OpenForStreaming(const std::string& path) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ReleaseDescriptor(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int File::CreateExclusive(const FolderHandle& folder, const std::string& name, mode_t permissions) {
    if (fd_ >= 0) {
        return EBUSY;
    }
    std::size_t none = 0;
    if (const int fault = FileFault(FileCall::Create, none); fault != 0) {
        return fault;
    }
    const int fd = ::openat(folder.fd_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    // The umask must not narrow or widen what the source allowed.
    if (::fchmod(fd, permissions & 0777) != 0) {
        const int error = errno;
        struct stat info {};
        const bool asAsked =
            ::fstat(fd, &info) == 0 && (info.st_mode & 07777) == (permissions & 0777);
        return asAsked ? 0 : error;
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

int WriteAllTo(int fd, const void* buffer, std::size_t size) {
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

int ReadSomeFrom(int fd, void* buffer, std::size_t size, std::size_t& count) {
    count = 0;
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0) {
        return errno;
    }
    count = static_cast<std::size_t>(got);
    return 0;
}

int File::ReadSome(void* buffer, std::size_t size, std::size_t& count) {
    return ReadSomeFrom(fd_, buffer, size, count);
}

int File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& count) {
    return ReadUntilFull(buffer, size, count,
                         [this, offset](unsigned char* into, std::size_t want, std::size_t done) {
                             return ::pread(fd_, into, want, static_cast<off_t>(offset + done));
                         });
}

int File::Rewind() {
    return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno;
}

int File::WriteAll(const void* buffer, std::size_t size) {
    const int fault = FileFault(FileCall::Write, size);
    const int error = WriteAllTo(fd_, buffer, size);
    return error != 0 ? error : fault;
}

namespace {

FileId IdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void Fill(const struct stat& info, FileStatus& status) {
    status.Id = IdOf(info);
    status.Size = static_cast<std::int64_t>(info.st_size);
    status.Permissions = info.st_mode & 07777;
    status.Owner = info.st_uid;
    status.Group = info.st_gid;
    status.Links = static_cast<std::uint64_t>(info.st_nlink);
    status.Modified = Nanoseconds(info.st_mtim);
    status.Changed = Nanoseconds(info.st_ctim);
}

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kCapabilities[] = "security.capability";

// The names of `fd`'s extended attributes.
int AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) {
            return size == 0 || errno == ENOTSUP ? 0 : errno;
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue;  // it grew meanwhile
        }
        if (got < 0) {
            return errno;
        }
        list.resize(static_cast<std::size_t>(got));
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end == std::string::npos ? list.size() : end + 1;
        }
        return 0;
    }
}

// The value of attribute `name` of `fd`; none when it has none, or its file system
// keeps none.
int AttributeValue(int fd, const std::string& name, std::optional<std::string>& value) {
    value.reset();
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
        }
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), bytes.data(), bytes.size());
        if (got < 0 && errno == ERANGE) {
            continue;  // it grew meanwhile
        }
        if (got < 0) {
            return errno == ENODATA ? 0 : errno;
        }
        bytes.resize(static_cast<std::size_t>(got));
        value = std::move(bytes);
        return 0;
    }
}

// Copies attribute `name` from `from` to `to`; one the source no longer has is skipped.
int CopyAttribute(int from, int to, const std::string& name) {
    std::optional<std::string> value;
    if (const int error = AttributeValue(from, name, value); error != 0 || !value) {
        return error;
    }
    return ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) == 0 ? 0 : errno;
}

// Gives `to` the value `from` has for attribute `name`, or takes it away where
// `from` has none. Nothing is written when the two agree already.
int MatchAttribute(int from, int to, const std::string& name) {
    std::optional<std::string> wanted;
    std::optional<std::string> present;
    if (const int error = AttributeValue(from, name, wanted); error != 0) {
        return error;
    }
    if (const int error = AttributeValue(to, name, present); error != 0) {
        return error;
    }
    if (wanted == present) {
        return 0;
    }
    if (!wanted) {
        return ::fremovexattr(to, name.c_str()) == 0 || errno == ENODATA ? 0 : errno;
    }
    return ::fsetxattr(to, name.c_str(), wanted->data(), wanted->size(), 0) == 0 ? 0 : errno;
}

// Gives `fd` the mode bits of `wanted` unless it has them already.
int MatchMode(int fd, const struct stat& wanted) {
    struct stat present {};
    if (::fstat(fd, &present) != 0) {
        return errno;
    }
    if ((present.st_mode & 07777) == (wanted.st_mode & 07777)) {
        return 0;
    }
    return ::fchmod(fd, wanted.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

int File::SetOwner(std::uint32_t owner, std::uint32_t group) {
    return ::fchown(fd_, owner, group) == 0 ? 0 : errno;
}

int File::SetGroup(std::uint32_t group) {
    return ::fchown(fd_, static_cast<uid_t>(-1), group) == 0 ? 0 : errno;
}

int File::CopyAccessRules(const File& source) {
    return CopyAttribute(source.fd_, fd_, kAccessAcl);
}

int File::CopyExtendedAttributes(const File& source) {
    std::vector<std::string> names;
    if (const int error = AttributeNames(source.fd_, names); error != 0) {
        return error;
    }
    int firstError = 0;
    for (const auto& name : names) {
        if (name == kAccessAcl || name == kCapabilities) {
            continue;
        }
        if (const int error = CopyAttribute(source.fd_, fd_, name); error != 0 && firstError == 0) {
            firstError = error;
        }
    }
    return firstError;
}

// Each step is taken only where the two differ, so a file system that keeps none of
// this (exFAT, FAT), and shows the same for every file, is asked for nothing.
int File::MatchAccessOf(const File& model) {
    struct stat wanted {};
    struct stat present {};
    if (::fstat(model.fd_, &wanted) != 0 || ::fstat(fd_, &present) != 0) {
        return errno;
    }
    // First, so that a file the process may not change is left as it was.
    if ((wanted.st_uid != present.st_uid || wanted.st_gid != present.st_gid) &&
        ::fchown(fd_, wanted.st_uid, wanted.st_gid) != 0) {
        return errno;
    }
    // The mode before the ACL narrows what the file allows at once; the ACL then
    // sets the group bits to its mask, and the mode is checked again.
    if (const int error = MatchMode(fd_, wanted); error != 0) {
        return error;
    }
    if (const int error = MatchAttribute(model.fd_, fd_, kAccessAcl); error != 0) {
        return error;
    }
    if (const int error = MatchMode(fd_, wanted); error != 0) {
        return error;
    }
    std::vector<std::string> names;
    std::vector<std::string> wantedNames;
    if (const int error = AttributeNames(fd_, names); error != 0) {
        return error;
    }
    if (const int error = AttributeNames(model.fd_, wantedNames); error != 0) {
        return error;
    }
    names.insert(names.end(), wantedNames.begin(), wantedNames.end());
    for (const auto& name : names) {
        if (name == kAccessAcl) {
            continue;
        }
        if (const int error = MatchAttribute(model.fd_, fd_, name); error != 0) {
            return error;
        }
    }
    // As for a new result, a share that refuses the time keeps the file no less the source's.
    if (Nanoseconds(wanted.st_mtim) != Nanoseconds(present.st_mtim)) {
        const timespec times[2] = {{0, UTIME_OMIT}, wanted.st_mtim};
        ::futimens(fd_, times);
    }
    return 0;
}

int File::SetModifiedTime(const FileStatus& source) {
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(source.Modified / 1000000000),
         static_cast<long>(source.Modified % 1000000000)},
    };
    return ::futimens(fd_, times) == 0 ? 0 : errno;
}

int File::LockShared() {
    // Either kind of lock may be the writer's; a file system without one has none.
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
    }
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_SETLK, &whole) != 0) {
        return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : 0;
    }
    return 0;
}

int File::Status(FileStatus& status) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return errno;
    }
    Fill(info, status);
    return 0;
}

int File::Sync() {
    // One flush to make, unless the seam leaves it out.
    std::size_t flushes = 1;
    const int fault = FileFault(FileCall::Sync, flushes);
    const int error = flushes == 0 || ::fsync(fd_) == 0 ? 0 : errno;
    return error != 0 ? error : fault;
}

namespace {

// A file system that cannot start or wait for part of a file's write-back leaves it
// all to the final fsync.
int WriteBackResult(int result) {
    if (result == 0 || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == ESPIPE) {
        return 0;
    }
    return errno;
}

}  // namespace

int File::StartWriteBack(std::uint64_t offset, std::uint64_t length) {
    return WriteBackResult(::sync_file_range(fd_, static_cast<off_t>(offset),
                                             static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE));
}

int File::SettleWriteBack(std::uint64_t offset, std::uint64_t length) {
    std::size_t none = 0;
    const int fault = FileFault(FileCall::Sync, none);
    const auto start = static_cast<off_t>(offset);
    const auto size = static_cast<off_t>(length);
    const int error = WriteBackResult(::sync_file_range(
        fd_, start, size,
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER));
    if (error != 0) {
        return error;
    }
    // Only a hint: clean pages the kernel keeps do no harm.
    ::posix_fadvise(fd_, start, size, POSIX_FADV_DONTNEED);
    return fault;
}

int FolderHandle::Open(const std::string& path) {
    Close();
    // Read access lets the folder be synced; a folder that may only be passed
    // through still serves every other step.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    path_ = path;
    return 0;
}

void FolderHandle::Close() {
    if (fd_ >= 0) {
        ReleaseDescriptor(fd_);
        fd_ = -1;
    }
}

int FolderHandle::Inspect(const std::string& name, NameKind& kind, FileStatus& status) const {
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        kind = NameKind::Missing;
        return errno == ENOENT ? 0 : errno;
    }
    Fill(info, status);
    kind = S_ISREG(info.st_mode)   ? NameKind::Regular
           : S_ISDIR(info.st_mode) ? NameKind::Directory
                                   : NameKind::Other;
    return 0;
}

int FolderHandle::StatusOf(const std::string& name, bool followLink, FileStatus& status) const {
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    Fill(info, status);
    return 0;
}

namespace {

// The empty file made to hold a free name, as its status said right after.
bool StillReservation(int folder, const std::string& name, const struct stat& reserved) {
    struct stat now {};
    return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(now.st_mode) && IdOf(now) == IdOf(reserved) && now.st_size == 0;
}

// Where neither a rename that refuses nor a hard link exists (FUSE exFAT and FAT,
// SSHFS, GVfs), the free name is taken by an exclusive create first; `from` then
// replaces that empty file, once it is checked to be still the one made here.
int RenameOverReservation(int folder, const std::string& from, const std::string& to) {
    const int fd = ::openat(folder, to.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return errno;
    }
    struct stat reserved {};
    const int statusError = ::fstat(fd, &reserved) == 0 ? 0 : errno;
    ReleaseDescriptor(fd);
    if (statusError != 0) {
        ::unlinkat(folder, to.c_str(), 0);
        return statusError;
    }
    std::size_t none = 0;
    int error = FileFault(FileCall::Reserve, none);
    if (error == 0 && !StillReservation(folder, to, reserved)) {
        // Another program replaced it: what is there now is theirs.
        return EEXIST;
    }
    if (error == 0 && ::renameat(folder, from.c_str(), folder, to.c_str()) != 0) {
        error = errno;
    }
    if (error != 0 && StillReservation(folder, to, reserved)) {
        ::unlinkat(folder, to.c_str(), 0);
    }
    return error;
}

// How a link(2) says the file system has no hard links.
bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

}  // namespace

int FolderHandle::Rename(const std::string& from, const std::string& to, bool replace) const {
    std::size_t none = 0;
    if (const int fault = FileFault(FileCall::Rename, none); fault != 0) {
        return fault;
    }
    if (replace) {
        return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0 ? 0 : errno;
    }
    if (::renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // Without a rename that refuses, a new link refuses just as well.
    if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) == 0) {
        ::unlinkat(fd_, from.c_str(), 0);
        return 0;
    }
    if (!NoHardLinks(errno)) {
        return errno;
    }
    return RenameOverReservation(fd_, from, to);
}

int FolderHandle::Remove(const std::string& name) const {
    return ::unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
}

void FolderHandle::Sync() const {
    ::fsync(fd_);
}

namespace {

constexpr std::uint64_t kFatLargestFile = 0xFFFFFFFFu;

}  // namespace

std::optional<std::uint64_t> FolderHandle::LargestFile() const {
    const std::optional<MountEntry> mount = MountOf(fd_, "");
    if (!mount) {
        return std::nullopt;
    }
    // The kernel's driver and the FUSE one alike.
    const std::string& type = mount->Type;
    if (type == "vfat" || type == "msdos" || type == "fuse.fusefat") {
        return kFatLargestFile;
    }
    return std::nullopt;
}

std::optional<FileId> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdOf(info);
}

std::string ErrorText(int error) {
    char text[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    return ::strerror_r(error, text, sizeof text);
}

std::FILE* OpenForAppending(const std::string& path) {
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        // ENXIO: a FIFO nobody reads.
        errno = errno == ENXIO ? EINVAL : errno;
        return nullptr;
    }
    int regular = -1;
    if (const int error = AdoptRegular(fd, regular, O_APPEND); error != 0) {
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(regular, "a");
    if (file == nullptr) {
        const int error = errno;
        ReleaseDescriptor(regular);
        errno = error;
    }
    return file;
}

std::optional<FileId> IdentityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return IdOf(info);
}

void ReserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Opened the other way round, so every use fails (EBADF) as on a closed one;
            // the lowest free number is this one.
            ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        }
    }
}

}  // namespace platform
