/*
 * Builds the program's state folder path under the user's local application data folder; it is
 * empty when the shell cannot find that folder.
 */
#include "platform/StateFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/Utf16.h"

namespace platform {

std::string ProgramStateFolder() {
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder))) {
        path = Narrow(folder) + "\\Quorvel";
    }
    CoTaskMemFree(folder);
    return path;
}

}  // namespace platform
