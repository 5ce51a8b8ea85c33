// The counter-based additive keystream of protected files.
//
// From position p, byte i of a buffer gets (p + 1 + i) mod grade added (encoding)
// or subtracted (decoding), and the position ends at (p + length) mod grade.
// Grades outside 1..20 and lengths of 0 or less change nothing.
#pragma once

#include <cstddef>
#include <cstdint>

void KeystreamEncode(unsigned char* buffer, std::ptrdiff_t length, int grade,
                     std::int32_t& position);
void KeystreamDecode(unsigned char* buffer, std::ptrdiff_t length, int grade,
                     std::int32_t& position);
