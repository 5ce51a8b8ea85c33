// The code points Windows' code page 936 encodes in its user-defined areas and
// glibc's CP936 does not (U+E000..U+E864 and U+F8F5), taken from Windows' own
// table in platform/cp936.
#pragma once

#include <cstddef>

namespace platform {

struct Cp936PrivateUse {
    char32_t CodePoint;
    // One or two bytes, zero-terminated.
    const char* Bytes;
};

inline constexpr std::size_t kCp936PrivateUseCount = 2150;
extern const Cp936PrivateUse kCp936PrivateUse[kCp936PrivateUseCount];

}  // namespace platform
