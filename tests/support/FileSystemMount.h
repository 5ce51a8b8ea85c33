// A file system users keep files on (exFAT, NTFS, FAT through FUSE, SSHFS against
// this machine's own sshd), mounted for one test by file_system_mount.sh and
// removed again whatever the test's outcome.
#pragma once

#include <string>

namespace testing_support {

class FileSystemMount {
  public:
    // Mounts `kind` at `dir`/mnt; `dir` holds its image and keys.
    FileSystemMount(std::string kind, std::string dir);
    FileSystemMount(const FileSystemMount&) = delete;
    FileSystemMount& operator=(const FileSystemMount&) = delete;
    ~FileSystemMount();

    bool Mounted() const { return mounted_; }
    // Why it is not mounted: the machine cannot, or the mount failed.
    const std::string& Reason() const { return reason_; }
    // True when the machine cannot mount it at all (the test is skipped).
    bool Unavailable() const { return unavailable_; }
    std::string Root() const { return dir_ + "/mnt"; }

  private:
    std::string kind_;
    std::string dir_;
    bool mounted_ = false;
    bool unavailable_ = false;
    std::string reason_;
};

// Binds the file `file` onto the existing file `onto`, as a mount; 0 or an errno value.
int BindFile(const std::string& file, const std::string& onto);
void UnbindFile(const std::string& onto);

}  // namespace testing_support
