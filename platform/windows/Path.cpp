#include "platform/Path.h"

namespace platform {

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

char PreferredSeparator() {
    return '\\';
}

namespace {

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// End of the name that starts at `from`, separator excluded.
std::size_t NameEnd(const std::string& path, std::size_t from) {
    while (from < path.size() && !IsPathSeparator(path[from])) {
        ++from;
    }
    return from;
}

bool IsLongUncPrefix(const std::string& path) {
    return path.size() >= 8 && (path[2] == '?' || path[2] == '.') && IsPathSeparator(path[3]) &&
           (path[4] == 'U' || path[4] == 'u') && (path[5] == 'N' || path[5] == 'n') &&
           (path[6] == 'C' || path[6] == 'c') && IsPathSeparator(path[7]);
}

}  // namespace

std::size_t RootLength(const std::string& path) {
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    }
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        // \\host\share\ (also \\?\C:\ and \\.\device\): host and share belong to the root;
        // so do they after \\?\UNC\, the long form of a share's path.
        const std::size_t host = NameEnd(path, IsLongUncPrefix(path) ? 8 : 2);
        if (host >= path.size()) {
            return path.size();
        }
        const std::size_t share = NameEnd(path, host + 1);
        return share < path.size() ? share + 1 : path.size();
    }
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

std::string AsOpened(const std::string& path) {
    const std::size_t start = BaseNameStart(path);
    std::size_t end = path.size();
    while (end > start && (path[end - 1] == '.' || path[end - 1] == ' ')) {
        --end;
    }
    // "." and ".." name folders, and a name of dots and blanks only stays as it is.
    return end == start ? path : path.substr(0, end);
}

}  // namespace platform
