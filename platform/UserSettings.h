// The user's own settings, kept between runs: on Linux the file
// $XDG_CONFIG_HOME/quorvel/settings (~/.config by default), one "name=value" a
// line; on Windows values under HKCU\Software\Quorvel.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Nothing when the setting was never written or cannot be read.
std::optional<std::string> ReadUserSetting(const std::string& name);

// 0, or the system's error code; the other settings stay as they were.
int WriteUserSetting(const std::string& name, const std::string& value);

}  // namespace platform
