/*
 * Keeps the program's settings as named string values under one key in the current user's registry
 * hive.
 */
#include <windows.h>

#include <vector>

#include "platform/UserSettings.h"
#include "platform/windows/Utf16.h"

namespace platform {

namespace {

constexpr wchar_t kKey[] = L"Software\\Quorvel";

}  // namespace

std::optional<std::string> ReadUserSetting(const std::string& name) {
    const std::wstring valueName = Widen(name);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The first call reports the size in bytes, and one extra wide character leaves room for a
    // terminator.
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                     value.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Built from the terminated buffer, so the text ends at its first null.
    return Narrow(std::wstring(value.data()));
}

// Registry settings report no fault: the path is cleared and zero is returned.
int UserSettingsFault(std::string& path) {
    path.clear();
    return 0;
}

int WriteUserSetting(const std::string& name, const std::string& value) {
    const std::wstring wide = Widen(value);
    // The byte count includes the terminating null that REG_SZ data carries.
    const auto bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    return static_cast<int>(
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, Widen(name).c_str(), REG_SZ, wide.c_str(), bytes));
}

}  // namespace platform
