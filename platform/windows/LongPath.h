// Paths for the Windows file calls, whatever their length.
#pragma once

#include <optional>
#include <string>

namespace platform {

// `path` in UTF-16; from the classic limit on, in the \\?\ form (made absolute and
// normalised as Win32 would, "\\host\share" as \\?\UNC\host\share), so a long path
// works also where the system has long paths switched off.
std::wstring WidePath(const std::string& path);

// `path` made absolute against the current folder and normalised as Win32 opens
// it; none when that fails.
std::optional<std::wstring> FullPath(const std::wstring& path);

}  // namespace platform
