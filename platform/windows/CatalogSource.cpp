#include <windows.h>

#include <string>

#include "platform/CatalogSource.h"

namespace platform {

namespace {

// The program or library this code is linked into: Explorer's menu loads it as a
// library, whose resources are its own, not those of the program that loaded it.
HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

}  // namespace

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
    const HMODULE module = OwnModule();
    HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(module, found);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace platform
