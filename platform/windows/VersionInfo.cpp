#include "platform/VersionInfo.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/Path.h"
#include "platform/windows/Utf16.h"

namespace platform {

namespace {

// The language and code page pairs under which the record's strings are kept.
struct Translation {
    WORD language;
    WORD codePage;
};

}  // namespace

std::string VersionInfo::StringValue(const std::string& key) const {
    // A key with a separator would name another part of the record, not a string entry.
    if (FilePath.empty() || key.empty() || key.find_first_of("\\/") != std::string::npos) {
        return kValueNotAvailable;
    }
    // Without a directory the system would search its own folders too.
    const std::wstring path = Widen(BaseNameStart(FilePath) == 0 ? ".\\" + FilePath : FilePath);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return kValueNotAvailable;
    }
    std::vector<unsigned char> record(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, record.data())) {
        return kValueNotAvailable;
    }
    void* translations = nullptr;
    UINT translationsSize = 0;
    if (!VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", &translations,
                        &translationsSize)) {
        return kValueNotAvailable;
    }
    const auto* pairs = static_cast<const Translation*>(translations);
    for (UINT i = 0; i < translationsSize / sizeof(Translation); ++i) {
        wchar_t block[32];
        std::swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", pairs[i].language,
                      pairs[i].codePage);
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(record.data(), (block + Widen(key)).c_str(), &value, &length) &&
            length > 0) {
            std::wstring text(static_cast<const wchar_t*>(value), length);
            text.erase(text.find_last_not_of(L'\0') + 1);
            return Narrow(text);
        }
    }
    return kValueNotAvailable;
}

}  // namespace platform
