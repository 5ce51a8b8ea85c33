// The plain per-byte keystream loop, kept as the reference that the fast
// keystream must reproduce byte for byte and outrun.
#pragma once

#include <cstddef>
#include <cstdint>

inline void ReferenceKeystream(unsigned char* buffer, std::ptrdiff_t length, int grade,
                               std::int32_t& position, bool encode) {
    if (grade < 1 || grade > 20) {
        return;
    }
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        position = (position + 1) % grade;
        buffer[i] =
            static_cast<unsigned char>(encode ? buffer[i] + position : buffer[i] - position);
    }
}
