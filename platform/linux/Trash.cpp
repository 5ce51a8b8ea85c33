#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/Folder.h"
#include "platform/Path.h"
#include "platform/linux/HomeFolder.h"
#include "platform/linux/MountTable.h"

namespace platform {

namespace {

// The trash records are named after the file; a name this long leaves room for
// ".trashinfo" and a number within the 255 bytes a name may have.
constexpr std::size_t kLongestStem = 200;
// Names tried before giving up: a trash holding that many files of one name is
// not one to add to.
constexpr int kNamesTried = 1000;

// The folder `path` as a trash folder may be: a real folder of ours, not a link,
// made (private to us, and durable) when missing. Returns 0 or an errno value.
int UsableFolder(const std::string& path) {
    if (const int error = MakeFolders(path); error != 0) {
        return error;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
    }
    // Somebody else's folder under our name could be read by them.
    return info.st_uid != ::getuid() ? EACCES : 0;
}

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is unset or relative.
std::string HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::string(data) + "/Trash";
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

// The mount `path` is or would be made on: that of its nearest existing folder.
std::optional<MountEntry> MountBelow(std::string path) {
    for (;;) {
        if (auto mount = MountOf(AT_FDCWD, path)) {
            return mount;
        }
        if (path == "/" || path == ".") {
            return std::nullopt;
        }
        path = DirectoryOf(path);
    }
}

// Where a file on `mount` goes: the home trash for the home trash's own mount, else
// the mount's top folder's .Trash/$uid (a shared, sticky folder an administrator
// made) or .Trash-$uid. Mounts, not devices: a bind mount shows its file system's
// device, but no rename crosses from it. `pathBase` is what the record's path is
// relative to: "" for an absolute one.
int ChooseTrash(const MountEntry& mount, std::string& trash, std::string& pathBase) {
    // A home trash that cannot be made leaves no other for its own mount.
    const std::string home = HomeTrash();
    const std::optional<MountEntry> homeMount = home.empty() ? std::nullopt : MountBelow(home);
    if (homeMount && homeMount->Id == mount.Id) {
        trash = home;
        pathBase.clear();
        const int error = MakeFolders(home);
        return error != 0 ? error : UsableFolder(home);
    }
    const std::string& top = mount.Point;
    const std::string uid = std::to_string(::getuid());
    const std::string shared = ChildPath(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        (info.st_mode & S_ISVTX) != 0 && UsableFolder(ChildPath(shared, uid)) == 0) {
        trash = ChildPath(shared, uid);
    } else {
        trash = ChildPath(top, ".Trash-" + uid);
        if (const int error = UsableFolder(trash); error != 0) {
            return error;
        }
    }
    pathBase = top;
    return 0;
}

// The record's path: every byte but letters, digits, "-._~" and "/" as "%XX".
std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0xF]);
        }
    }
    return encoded;
}

std::string InfoText(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32] = {};
    const std::size_t length = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncoded(path) +
           "\nDeletionDate=" + std::string(date, length) + "\n";
}

// `name` cut to kLongestStem bytes, never inside a UTF-8 character.
std::string StemOf(const std::string& name) {
    if (name.size() <= kLongestStem) {
        return name;
    }
    std::size_t end = kLongestStem;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

// Moves `name` from `folder` to `chosen` in `files`, refusing (EEXIST) to replace.
int MoveNotReplacing(int folder, const std::string& name, int files, const std::string& chosen) {
    if (::renameat2(folder, name.c_str(), files, chosen.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // No rename that refuses here: the name is ours by its record, unless a stray
    // file already holds it.
    struct stat info {};
    if (::fstatat(files, chosen.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(folder, name.c_str(), files, chosen.c_str()) == 0 ? 0 : errno;
}

// Writes the record first, exclusively, so no two files claim one name; then
// moves the file under that name, refusing to replace anything.
int MoveUnderFreeName(int folder, const std::string& name, int files, int info,
                      const std::string& record, std::string& chosen) {
    const std::string stem = StemOf(name);
    for (int attempt = 1; attempt <= kNamesTried; ++attempt) {
        chosen = attempt == 1 ? stem : stem + "." + std::to_string(attempt);
        const std::string recordName = chosen + ".trashinfo";
        const int fd = ::openat(info, recordName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return errno;
        }
        int error = WriteAllTo(fd, record.data(), record.size());
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
        if (::close(fd) != 0 && error == 0 && errno != EINTR) {
            error = errno;
        }
        if (error == 0) {
            error = MoveNotReplacing(folder, name, files, chosen);
        }
        if (error == 0) {
            return 0;
        }
        ::unlinkat(info, recordName.c_str(), 0);
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

// The record's path of `path`: relative to `pathBase` when it lies below it.
std::string RecordedPath(const std::string& path, const std::string& pathBase) {
    if (pathBase == "/") {
        return path.substr(1);
    }
    if (pathBase.empty() || !path.starts_with(pathBase + "/")) {
        return path;
    }
    return path.substr(pathBase.size() + 1);
}

// The folder's path as it is now: the name it was opened by may have moved.
int AbsolutePathOf(int folder, std::string& path) {
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0 || target[0] != '/') {
        return length < 0 ? errno : ENOENT;
    }
    path.assign(target, static_cast<std::size_t>(length));
    return 0;
}

// A name a trash folder has: the home trash's, or a top folder's .Trash or .Trash-$uid.
bool MayBeTrashName(std::string_view name) {
    constexpr std::string_view kUserTrash = ".Trash-";
    return name == "Trash" || name == ".Trash" ||
           (name.starts_with(kUserTrash) && name.size() > kUserTrash.size() &&
            name.find_first_not_of("0123456789", kUserTrash.size()) == std::string_view::npos);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsTrashFolder(const std::string& path) {
    const std::string name = BaseNameOf(path);
    struct stat folder {};
    if (!MayBeTrashName(name) || ::stat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return false;
    }
    struct stat other {};
    if (name == "Trash") {
        const std::string home = HomeTrash();
        return !home.empty() && ::stat(home.c_str(), &other) == 0 && SameFile(other, folder);
    }
    // Only at the top of a mount: elsewhere a folder of that name is the user's own.
    const std::string parent = DirectoryOf(path);
    const std::optional<MountEntry> mount = MountOf(AT_FDCWD, parent);
    struct stat above {};
    return mount && ::stat(parent.c_str(), &above) == 0 &&
           ::stat(mount->Point.c_str(), &other) == 0 && SameFile(above, other);
}

bool IsInTrash(const FolderHandle& folder) {
    std::string path;
    if (folder.fd_ < 0 || AbsolutePathOf(folder.fd_, path) != 0) {
        return false;
    }
    // Only a folder whose name a trash may have is looked at further.
    for (std::size_t start = 1; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (MayBeTrashName(std::string_view(path).substr(start, end - start)) &&
            IsTrashFolder(path.substr(0, end))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

int MoveToTrash(const FolderHandle& folder, const std::string& name, std::string& where) {
    struct stat file {};
    if (::fstatat(folder.fd_, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    const std::optional<MountEntry> mount = MountOf(folder.fd_, name);
    if (!mount) {
        return ENOENT;
    }
    std::string folderPath;
    if (const int error = AbsolutePathOf(folder.fd_, folderPath); error != 0) {
        return error;
    }
    std::string trash;
    std::string pathBase;
    if (const int error = ChooseTrash(*mount, trash, pathBase); error != 0) {
        return error;
    }
    for (const char* part : {"files", "info"}) {
        if (const int error = UsableFolder(ChildPath(trash, part)); error != 0) {
            return error;
        }
    }
    FolderHandle files;
    FolderHandle info;
    if (const int error = files.Open(ChildPath(trash, "files")); error != 0) {
        return error;
    }
    if (const int error = info.Open(ChildPath(trash, "info")); error != 0) {
        return error;
    }
    const std::string path = ChildPath(folderPath, name);
    const std::string recorded = RecordedPath(path, pathBase);
    std::string chosen;
    if (const int error =
            MoveUnderFreeName(folder.fd_, name, files.fd_, info.fd_, InfoText(recorded), chosen);
        error != 0) {
        return error;
    }
    // Best effort, as for the item's own folder: the trash's names are durable too.
    info.Sync();
    files.Sync();
    where = ChildPath(ChildPath(trash, "files"), chosen);
    return 0;
}

}  // namespace platform
