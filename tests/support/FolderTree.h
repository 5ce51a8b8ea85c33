// A small tree for the folder walk, shared by the core's, the CLI's and the window's
// tests: hidden files, an empty folder, a folder nobody may read, links to a folder
// and to a file, a FIFO; and the means to make "nobody may read" hold for root too.
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// Builds the tree at `root` and, beside it, `root`-outside, where its links lead.
// False when any part could not be made.
inline bool MakeFolderTree(const std::string& root) {
    const std::string outside = root + "-outside";
    for (const auto& folder : {root, outside, root + "/b", root + "/b/c", root + "/empty",
                               root + "/.config", root + "/locked"}) {
        if (::mkdir(folder.c_str(), 0755) != 0) {
            return false;
        }
    }
    for (const auto& file : {root + "/a", root + "/.hidden", root + "/b/x", root + "/b/c/y",
                             root + "/.config/z", root + "/locked/secret", outside + "/o"}) {
        std::ofstream out(file, std::ios::binary);
        out << "text of " << file << "\n";
        if (!out) {
            return false;
        }
    }
    return ::symlink(outside.c_str(), (root + "/link-to-folder").c_str()) == 0 &&
           ::symlink((outside + "/o").c_str(), (root + "/link-to-file").c_str()) == 0 &&
           ::mkfifo((root + "/fifo").c_str(), 0644) == 0 &&
           ::chmod((root + "/locked").c_str(), 0) == 0;
}

// So the scratch directory can be removed, also by a user who is not root.
inline void UnlockFolderTree(const std::string& root) {
    ::chmod((root + "/locked").c_str(), 0755);
}

// The regular files under the tree, as the walk lists them.
inline std::vector<std::string> FilesOfFolderTree(const std::string& root) {
    return {root + "/.config/z", root + "/.hidden", root + "/a", root + "/b/c/y", root + "/b/x"};
}

// Root reads a folder whatever its permissions say; these take that power away.
constexpr unsigned kFileAccessOverride = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// While alive, the calling thread is held to file permissions like any user.
class FilePermissionsApply {
  public:
    FilePermissionsApply() : held_(SetOverride(false)) {}
    ~FilePermissionsApply() { SetOverride(true); }
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

    bool Held() const { return held_; }

  private:
    static bool SetOverride(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) {
            return false;
        }
        data[0].effective = on ? data[0].effective | (data[0].permitted & kFileAccessOverride)
                               : data[0].effective & ~kFileAccessOverride;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    bool held_;
};

// In a child about to start a program: the program is held to file permissions,
// also when it runs as root. Returns false when that cannot be arranged.
inline bool HoldChildToFilePermissions() {
    return ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

}  // namespace testing_support
