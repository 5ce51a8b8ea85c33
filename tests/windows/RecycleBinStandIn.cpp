// The Windows tests' Recycle Bin, linked in place of platform/windows/RecycleBin.cpp,
// as Wine's shell carries out no IFileOperation. It keeps the layout of the Linux
// trash (its files/ folder under XDG_DATA_HOME), so the tests look for a trashed
// file in one place on both systems; where that folder cannot be made it refuses,
// as a drive without a Recycle Bin does.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Path.h"
#include "platform/windows/RecycleBin.h"
#include "tests/support/TestSupport.h"

namespace platform {

int RecycleFile(const std::string& path) {
    namespace fs = std::filesystem;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome == nullptr) {
        return EPERM;
    }
    const std::string files = std::string(dataHome) + "/Trash/files";
    std::error_code error;
    fs::create_directories(testing_support::FsPath(files), error);
    if (error || !fs::is_directory(testing_support::FsPath(files), error)) {
        return EPERM;
    }
    const std::string name = BaseNameOf(path);
    for (int attempt = 1;; ++attempt) {
        const std::string target =
            files + "/" + (attempt == 1 ? name : name + "." + std::to_string(attempt));
        if (fs::exists(testing_support::FsPath(target), error)) {
            continue;
        }
        fs::rename(testing_support::FsPath(path), testing_support::FsPath(target), error);
        return error ? EACCES : 0;
    }
}

}  // namespace platform
