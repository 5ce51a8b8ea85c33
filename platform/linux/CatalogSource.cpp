#include <fstream>
#include <iterator>

#include "platform/CatalogSource.h"
#include "platform/Executable.h"

#ifndef QUORVEL_INSTALLED_LOCALE_DIR
#error "QUORVEL_INSTALLED_LOCALE_DIR must be defined by the build"
#endif

namespace platform {

namespace {

std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Found from the program's own folder, so an installed tree works under any prefix:
// as built, share/locale lies beside bin/; as installed, in the system's locale folder.
std::optional<std::string> CatalogBytes(Language language) {
    const std::string folder = OwnExecutableDirectory();
    const std::string name = std::string("/") + language.Code + "/LC_MESSAGES/quorvel.mo";
    if (auto built = FileBytes(folder + "/../share/locale" + name)) {
        return built;
    }
    return FileBytes(folder + "/" QUORVEL_INSTALLED_LOCALE_DIR + name);
}

}  // namespace platform
