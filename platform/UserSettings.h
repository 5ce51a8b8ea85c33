// The user's own settings, kept between runs: on Linux the file
// $XDG_CONFIG_HOME/quorvel/settings (~/.config by default), one "name=value" a
// line; on Windows values under HKCU\Software\Quorvel.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Nothing when the setting was never written or cannot be read.
std::optional<std::string> ReadUserSetting(const std::string& name);

// 0, or the system's error code; the other settings stay as they were. A settings
// file that is not one (see below) is left as it is, and its error returned.
int WriteUserSetting(const std::string& name, const std::string& value);

// Why the settings file is not read: 0 when it is a regular file of a settings
// file's size, or missing; else EISDIR, EINVAL (a FIFO, device or socket, never
// waited for) or EFBIG (larger than any settings file), its path in `path`.
// Always 0 on Windows, whose settings are in the registry.
int UserSettingsFault(std::string& path);

}  // namespace platform
