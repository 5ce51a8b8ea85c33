#include "platform/Trash.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Path.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/RecycleBin.h"
#include "platform/windows/Utf16.h"

namespace platform {

int MoveToTrash(const FolderHandle& folder, const std::string& name, std::string& where) {
    if (const int error = RecycleFile(folder.PathOf(name)); error != 0) {
        return error;
    }
    // Recycled means gone from its name: a shell that reports success and leaves
    // the file would let the result replace it after all.
    NameKind kind = NameKind::Missing;
    FileStatus status;
    if (const int error = folder.Inspect(name, kind, status); error != 0) {
        return error;
    }
    if (kind != NameKind::Missing) {
        return EEXIST;
    }
    where = "the Recycle Bin";
    return 0;
}

namespace {

// Windows names it in any case; letters are compared without theirs.
bool IsRecycleBinName(const std::string& name) {
    constexpr char kRecycleBin[] = "$recycle.bin";
    if (name.size() != sizeof kRecycleBin - 1) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c =
            name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != kRecycleBin[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsTrashFolder(const std::string& path) {
    return IsRecycleBinName(BaseNameOf(path));
}

bool IsInTrash(const FolderHandle& folder) {
    // Absolute, so that a folder named "." inside the bin is seen as in it.
    const std::optional<std::wstring> full = FullPath(Widen(folder.path_));
    const std::string path = full ? Narrow(*full) : folder.path_;
    for (std::size_t start = RootLength(path); start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end])) {
            ++end;
        }
        if (IsRecycleBinName(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace platform
