// A tmpfs mounted for one test and detached again whatever the test's outcome.
// Kept apart from the engine's headers: <sys/mount.h> defines a BLOCK_SIZE macro.
#pragma once

#include <string>

namespace testing_support {

class TmpfsMount {
  public:
    // Creates `dir` when missing; `options` as for mount -o (e.g. "size=4m").
    TmpfsMount(std::string dir, const std::string& options);
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    ~TmpfsMount();

    // 0, or the errno value of the failed mount.
    int error() const { return error_; }
    // 0, or an errno value.
    int RemountReadOnly();

  private:
    std::string dir_;
    int error_ = 0;
};

}  // namespace testing_support
