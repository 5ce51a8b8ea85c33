#include <limits.h>
#include <unistd.h>

#include "platform/Executable.h"

namespace platform {

std::string OwnExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A full buffer may hold a cut-off path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace platform
