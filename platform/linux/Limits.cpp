#include "platform/Limits.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstddef>

namespace platform {

namespace {

// Where the open descriptors cannot be counted, the ones a program holds at start
// (standard streams, the log, a listing) with room to spare.
constexpr std::size_t kAssumedOpen = 64;

std::size_t OpenDescriptorCount() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return kAssumedOpen;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(listing)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(listing);
    // The listing's own descriptor was counted and is gone again.
    return count > 0 ? count - 1 : 0;
}

}  // namespace

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::size_t FreeDescriptorCount() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return static_cast<std::size_t>(-1);
    }
    const std::size_t open = OpenDescriptorCount();
    return limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur - open) : 0;
}

bool IsLackOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EMFILE || error == ENFILE;
}

}  // namespace platform
