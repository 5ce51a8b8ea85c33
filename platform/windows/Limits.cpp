#include "platform/Limits.h"

#include <cerrno>

namespace platform {

namespace {

// The C runtime's table of descriptors has a fixed size (2048 in msvcrt, more in
// the UCRT); the batch takes at most half of it, whatever the program holds besides.
constexpr std::size_t kRuntimeDescriptors = 2048;

}  // namespace

// Windows has no per-process limit below the C runtime's table to raise.
void RaiseDescriptorLimit() {}

std::size_t FreeDescriptorCount() {
    return kRuntimeDescriptors / 2;
}

// A full disk comes as ENOSPC; Windows quotas have no errno value of their own.
bool IsLackOfRoom(int error) {
    return error == ENOSPC || error == EMFILE || error == ENFILE;
}

}  // namespace platform
