#include "platform/windows/LongPath.h"

#include <windows.h>

#include "platform/windows/Utf16.h"

namespace platform {

namespace {

// Win32 cuts paths at MAX_PATH, and folders at 12 less (room for an 8.3 name);
// "\*" and ".tmp" are added to some paths, so the long form starts early.
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::wstring WidePath(const std::string& path) {
    std::wstring wide = Widen(path);
    if (wide.size() < kClassicLimit || StartsWith(wide, L"\\\\?\\") ||
        StartsWith(wide, L"\\\\.\\")) {
        return wide;
    }
    // The \\?\ form is taken literally: resolve ".", "..", "/" and trailing dots first.
    const std::optional<std::wstring> full = FullPath(wide);
    if (!full) {
        return wide;
    }
    if (StartsWith(*full, L"\\\\")) {
        return L"\\\\?\\UNC\\" + full->substr(2);
    }
    return L"\\\\?\\" + *full;
}

std::optional<std::wstring> FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    full.resize(length);
    return full;
}

}  // namespace platform
