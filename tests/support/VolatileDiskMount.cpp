/*
 * Runs the volatile_disk server as a child process. The constructor starts it and polls until the
 * mount point's device changes, the child exits or 30 seconds pass. Unmount unmounts, reaps the
 * child and checks its exit status, and the destructor signals a server that never mounted before
 * reaping it.
 */
#include "tests/support/VolatileDiskMount.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/QuietChild.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

namespace {

// 0 when stat fails.
dev_t DeviceOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

}  // namespace

bool FuseAvailable() {
    return ::access("/dev/fuse", R_OK | W_OK) == 0;
}

VolatileDiskMount::VolatileDiskMount(const std::string& image, std::string mountPoint,
                                     const std::string& trace, bool links)
    : mountPoint_(std::move(mountPoint)), errors_(mountPoint_ + ".errors") {
    ::mkdir(mountPoint_.c_str(), 0755);
    // A mount shows a different st_dev at the same path, which the loop below watches for.
    const dev_t before = DeviceOf(mountPoint_);
    std::vector<std::string> args = {QUORVEL_VOLATILE_DISK, mountPoint_, "-o",
                                     "fsname=volatile_disk,subtype=volatile_disk,image=" + image +
                                         ",trace=" + trace + (links ? "" : ",nolinks")};
    server_ = StartQuietly(std::move(args), errors_);
    if (server_ < 0) {
        reason_ = "volatile_disk could not be started";
        return;
    }
    // Mounted once the mount point is on another device; failed once the server ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (DeviceOf(mountPoint_) != before) {
            mounted_ = true;
            return;
        }
        int status = 0;
        // WNOHANG polls without blocking. Setting server_ to -1 stops Unmount and the destructor
        // from waiting on a child already reaped.
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            reason_ = "volatile_disk ended: " + ReadFileBytes(errors_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reason_ = "volatile_disk did not mount within 30 s: " + ReadFileBytes(errors_);
}

bool VolatileDiskMount::Unmount() {
    if (mounted_) {
        // A file a killed program still held may keep it busy for a moment.
        for (int attempt = 0; attempt < 100 && ::umount2(mountPoint_.c_str(), 0) != 0; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (attempt == 99) {
                ::umount2(mountPoint_.c_str(), MNT_DETACH);
            }
        }
        mounted_ = false;
    }
    if (server_ < 0) {
        return false;
    }
    int status = 0;
    // Blocks until the server exits; only a normal exit with status 0 gives true and removes the
    // errors file.
    const bool ended = ::waitpid(server_, &status, 0) == server_;
    server_ = -1;
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason_ = "volatile_disk failed: " + ReadFileBytes(errors_);
        return false;
    }
    ::unlink(errors_.c_str());
    return true;
}

VolatileDiskMount::~VolatileDiskMount() {
    if (mounted_ || server_ >= 0) {
        // A server that never mounted gets SIGTERM before Unmount waits on it.
        if (!mounted_ && server_ >= 0) {
            ::kill(server_, SIGTERM);
        }
        Unmount();
    }
}

}  // namespace testing_support
