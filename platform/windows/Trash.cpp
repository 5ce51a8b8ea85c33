#include "platform/Trash.h"

#include <cerrno>

#include "platform/windows/RecycleBin.h"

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

}  // namespace platform
