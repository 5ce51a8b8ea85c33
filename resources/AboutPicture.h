// The about window's picture: a 129 x 129 JPEG drawn at build time by draw_art.
#pragma once

#include <span>

std::span<const unsigned char> AboutPictureJpeg();
