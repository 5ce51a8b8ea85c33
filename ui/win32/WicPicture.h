// Pictures decoded by Windows' own imaging component (WIC).
#pragma once

#include <windows.h>

#include <span>

namespace win32 {

// A top-down 32-bit DIB section of the encoded image (JPEG, PNG, ...); null when
// it cannot be decoded. COM must be initialised on the calling thread.
HBITMAP DecodePicture(std::span<const unsigned char> encoded);

}  // namespace win32
