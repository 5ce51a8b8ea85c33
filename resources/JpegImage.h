// JPEG compression and decompression through libjpeg, with every libjpeg error
// and warning turned into a plain failure.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace resources {

struct DecodedImage {
    int Width = 0;
    int Height = 0;
    // Rows top to bottom, three bytes (red, green, blue) per pixel, no padding.
    std::vector<unsigned char> Rgb;
};

// Images above this many pixels are refused before any pixel memory is taken.
inline constexpr std::size_t kMaxJpegPixels = std::size_t{1} << 25;

// Decodes a whole JPEG image into RGB, whatever its colour space (gray included).
// Nothing for empty, cut-off, corrupt or oversized input, or a colour space
// libjpeg cannot turn into RGB; libjpeg prints nothing.
std::optional<DecodedImage> DecodeJpeg(std::span<const unsigned char> bytes);

// Compresses `width` x `height` pixels of `components` bytes each (1: gray,
// 3: RGB), rows top to bottom without padding, at `quality` 1..100. Empty when
// the arguments do not fit together.
std::vector<unsigned char> EncodeJpeg(int width, int height, int components,
                                      std::span<const unsigned char> samples, int quality);

}  // namespace resources
