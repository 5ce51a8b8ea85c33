#include "platform/linux/MountTable.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// The table writes blanks, tabs, line ends and backslashes of a path as "\ooo".
std::string Unescaped(const std::string& field) {
    std::string path;
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 3 < field.size()) {
            const std::string digits = field.substr(at + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                path.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
                at += 3;
                continue;
            }
        }
        path.push_back(field[at]);
    }
    return path;
}

}  // namespace

std::optional<MountEntry> MountOf(int folder, const std::string& name) {
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name.c_str(), flags, STATX_MNT_ID, &info) != 0) {
        return std::nullopt;
    }
    // Kernels before 5.8 tell no mount: the first mount of the device serves.
    const bool byId = (info.stx_mask & STATX_MNT_ID) != 0;
    const std::string device =
        std::to_string(info.stx_dev_major) + ":" + std::to_string(info.stx_dev_minor);
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        // id parent major:minor root point options [optional fields] - type source ...
        std::istringstream fields(line);
        MountEntry entry;
        std::string parent;
        std::string numbers;
        std::string root;
        std::string point;
        fields >> entry.Id >> parent >> numbers >> root >> point;
        const auto separator = line.find(" - ");
        if (separator == std::string::npos ||
            (byId ? entry.Id != info.stx_mnt_id : numbers != device)) {
            continue;
        }
        std::istringstream rest(line.substr(separator + 3));
        rest >> entry.Type;
        entry.Point = Unescaped(point);
        return entry;
    }
    return std::nullopt;
}

}  // namespace platform
