/*
 * POSIX path rules: only '/' separates, paths are opened as written, and the root is one leading
 * slash.
 */
#include "platform/Path.h"

namespace platform {

bool IsPathSeparator(char c) {
    return c == '/';
}

char PreferredSeparator() {
    return '/';
}

std::string AsOpened(const std::string& path) {
    return path;
}

std::size_t RootLength(const std::string& path) {
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

}  // namespace platform
