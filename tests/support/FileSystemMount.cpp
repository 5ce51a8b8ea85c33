/*
 * Drives an external mount script for tests. The constructor runs "mount kind dir" and keeps the
 * script's standard error as reason_. It sets mounted_ on exit 0 and unavailable_ on exit 77. The
 * destructor always runs "unmount" with its errors discarded. BindFile bind-mounts one file onto
 * another path and returns errno on failure; UnbindFile detaches that mount.
 */
#include "tests/support/FileSystemMount.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/support/QuietChild.h"

namespace testing_support {

namespace {

// Runs the mount script with `args`, its standard error into `errors`; its exit status.
int RunScript(std::vector<std::string> args, const std::string& errors) {
    args.insert(args.begin(), QUORVEL_MOUNT_SCRIPT);
    const pid_t child = StartQuietly(std::move(args), errors);
    int status = 0;
    // -1 covers a failed start, a failed wait and a death by signal. Since it is neither 0 nor 77,
    // that mount counts as neither mounted nor unavailable.
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

FileSystemMount::FileSystemMount(std::string kind, std::string dir)
    : kind_(std::move(kind)), dir_(std::move(dir)) {
    const std::string errors = dir_ + ".errors";
    const int status = RunScript({"mount", kind_, dir_}, errors);
    std::ifstream in(errors);
    reason_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(errors.c_str());
    mounted_ = status == 0;
    unavailable_ = status == 77;
}

FileSystemMount::~FileSystemMount() {
    RunScript({"unmount", kind_, dir_}, "/dev/null");
}

int BindFile(const std::string& file, const std::string& onto) {
    return ::mount(file.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0 ? 0 : errno;
}

// MNT_DETACH detaches lazily, even while the file is open, and the result is ignored.
void UnbindFile(const std::string& onto) {
    ::umount2(onto.c_str(), MNT_DETACH);
}

}  // namespace testing_support
