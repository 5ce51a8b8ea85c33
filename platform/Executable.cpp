/*
 * Takes the directory of the executable's path; an unknown, empty path stays empty.
 */
#include "platform/Executable.h"

#include "platform/Path.h"

namespace platform {

std::string OwnExecutableDirectory() {
    const std::string path = OwnExecutablePath();
    return path.empty() ? std::string() : DirectoryOf(path);
}

}  // namespace platform
