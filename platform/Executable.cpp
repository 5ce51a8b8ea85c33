#include "platform/Executable.h"

#include <limits.h>
#include <unistd.h>

#include "platform/File.h"

namespace platform {

std::string own_executable_path() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A full buffer may hold a cut-off path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string own_executable_directory() {
    const std::string path = own_executable_path();
    return path.empty() ? std::string() : DirectoryOf(path);
}

}  // namespace platform
