/*
 * Mounts a tmpfs on a directory it first tries to create. A failed mount is kept as its errno
 * rather than thrown, and the destructor detaches only a mount that succeeded.
 */
#include "tests/support/TmpfsMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace testing_support {

namespace {
constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV;
}

TmpfsMount::TmpfsMount(std::string dir, const std::string& options) : dir_(std::move(dir)) {
    std::error_code ignored;
    std::filesystem::create_directory(dir_, ignored);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", kFlags, options.c_str()) != 0) {
        error_ = errno;
    }
}

TmpfsMount::~TmpfsMount() {
    if (error_ == 0) {
        // Lazily, so a file still open in it cannot keep the mount behind.
        ::umount2(dir_.c_str(), MNT_DETACH);
    }
}

// kFlags is passed again beside MS_RDONLY so the remount keeps nosuid and nodev; returns 0 or the
// failed call's errno.
int TmpfsMount::RemountReadOnly() {
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kFlags, nullptr) == 0
               ? 0
               : errno;
}

}  // namespace testing_support
