#include <windows.h>

#include <string>

#include "platform/CatalogSource.h"

namespace platform {

// The catalogs travel inside every program as resources named by their codes
// (resources/Program.rc.in), which Windows keeps in capitals.
std::optional<std::string> CatalogBytes(Language language) {
    if (language == Language::Original || language == Language::Chinese) {
        return std::nullopt;
    }
    std::wstring name;
    for (const char* c = language.Code; *c != '\0'; ++c) {
        name += static_cast<wchar_t>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    }
    HRSRC found = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(nullptr, found);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace platform
