/*
 * Splits paths by scanning back from the end for the last separator, never into the root that
 * RootLength reports, so a root's own separators never count as a directory boundary.
 */
#include "platform/Path.h"

namespace platform {

namespace {

// Position of the last separator at or after `from`, or npos.
std::size_t LastSeparator(const std::string& path, std::size_t from, std::size_t end) {
    // Looks at indices end-1 down to from inclusive, nearest the end first.
    for (std::size_t i = end; i > from; --i) {
        if (IsPathSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::string::npos;
}

}  // namespace

std::size_t BaseNameStart(const std::string& path) {
    const std::size_t root = RootLength(path);
    const std::size_t separator = LastSeparator(path, root, path.size());
    // For "/usr/lib" on Linux the root is 1 and the separator is at 4, so the base name starts at
    // 5.
    return separator == std::string::npos ? root : separator + 1;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t root = RootLength(path);
    const std::size_t separator = LastSeparator(path, root, path.size());
    if (separator == std::string::npos) {
        return root > 0 ? path.substr(0, root) : ".";
    }
    return path.substr(0, separator > root ? separator : root);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t root = RootLength(path);
    std::size_t end = path.size();
    // Trailing separators are dropped first, so "dir/name//" gives "name", and "/" trims to the
    // root and is returned whole.
    while (end > root && IsPathSeparator(path[end - 1])) {
        --end;
    }
    const std::size_t separator = LastSeparator(path, root, end);
    const std::size_t start = separator == std::string::npos ? root : separator + 1;
    // A path that is all root names the root itself.
    return start == end ? path.substr(0, root) : path.substr(start, end - start);
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsPathSeparator(folder.back())) {
        return folder + name;
    }
    return folder + PreferredSeparator() + name;
}

}  // namespace platform
