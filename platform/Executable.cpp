#include "platform/Executable.h"

#include "platform/Path.h"

namespace platform {

std::string own_executable_directory() {
    const std::string path = own_executable_path();
    return path.empty() ? std::string() : DirectoryOf(path);
}

}  // namespace platform
