#include "platform/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace platform {

namespace {

EntryKind KindOf(mode_t mode) {
    return S_ISREG(mode)   ? EntryKind::Regular
           : S_ISDIR(mode) ? EntryKind::Folder
                           : EntryKind::Other;
}

// The kind the folder listing gave, or the entry's own when it gave none.
EntryKind KindOf(int folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return EntryKind::Regular;
        case DT_DIR:
            return EntryKind::Folder;
        case DT_UNKNOWN: {
            struct stat info {};
            return ::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                       ? KindOf(info.st_mode)
                       : EntryKind::Other;
        }
        default:
            return EntryKind::Other;
    }
}

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int ReadFolder(const std::string& path, bool followLink, std::vector<FolderEntry>& entries) {
    entries.clear();
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        return errno;
    }
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            entries.push_back({name, KindOf(fd, *entry)});
        }
    }
    ::closedir(folder);
    return error;
}

namespace {

// A folder just made is on the disk only once its parent is synced; a file moved
// into it meanwhile would be lost with it in a power cut.
int MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0) {
        return errno == EEXIST ? 0 : errno;
    }
    const int parent = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        ::fsync(parent);  // best effort, as not every file system can sync a folder
        ::close(parent);
    }
    return 0;
}

}  // namespace

int MakeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        if (const int error = MakeFolder(path.substr(0, at)); error != 0) {
            return error;
        }
    }
    return MakeFolder(path);
}

}  // namespace platform
