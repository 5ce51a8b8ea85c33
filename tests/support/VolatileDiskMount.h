// The volatile-cache disk (volatile_disk.cpp) mounted for a test, in a process of
// its own, and unmounted again whatever the test's outcome.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class VolatileDiskMount {
  public:
    // Mounts at `mountPoint` (made when missing) a disk that starts as the folder
    // `image` holds; what it is asked to do goes to the file `trace` once it is
    // unmounted. Without `links` it refuses hard links and rename flags.
    VolatileDiskMount(const std::string& image, std::string mountPoint, const std::string& trace,
                      bool links);
    VolatileDiskMount(const VolatileDiskMount&) = delete;
    VolatileDiskMount& operator=(const VolatileDiskMount&) = delete;
    ~VolatileDiskMount();

    bool Mounted() const { return mounted_; }
    // Why it is not mounted.
    const std::string& Reason() const { return reason_; }
    // Unmounts and waits until the trace is written; false when that failed.
    bool Unmount();

  private:
    std::string mountPoint_;
    std::string errors_;
    pid_t server_ = -1;
    bool mounted_ = false;
    std::string reason_;
};

// True when this machine can mount a FUSE file system at all.
bool FuseAvailable();

}  // namespace testing_support
