#include "platform/Executable.h"

#include <windows.h>

#include <vector>

#include "platform/windows/Utf16.h"

namespace platform {

std::string OwnExecutablePath() {
    // Long paths may exceed MAX_PATH: grow the buffer until the name fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            return Narrow(buffer.data(), length);
        }
    }
    return {};
}

}  // namespace platform
