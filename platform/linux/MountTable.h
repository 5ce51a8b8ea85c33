// The mounts the process sees, from /proc/self/mountinfo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct MountEntry {
    std::uint64_t Id = 0;
    // Where it is mounted: an absolute path.
    std::string Point;
    // The file system's type ("ext4", "fuse.exfat", ...).
    std::string Type;
};

// The mount the file `name` in the open folder `folder` lies on (a final link not
// followed); an empty `name` stands for the folder itself. A bind mount is a mount
// of its own, though it shows the device of the file system it binds; a rename
// between two mounts fails (EXDEV) even on one device.
std::optional<MountEntry> MountOf(int folder, const std::string& name);

}  // namespace platform
