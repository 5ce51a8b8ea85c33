// The windows' designed geometry scaled to a window's DPI.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "windowlogic/WindowGeometry.h"

namespace win32 {

inline constexpr int kDesignDpi = 96;

// A length of the design scaled to `dpi`, rounded as the system rounds.
int Scaled(int length, int dpi);

// The rectangle of `name` in the client area of its window at `dpi`: the offsets
// of its parents added up, then scaled. Empty for a name not in `places`.
RECT ClientRectOf(std::span<const ControlPlace> places, std::string_view name, int dpi);

// Each control of `places` in `window` at its rectangle at `dpi`.
void PlaceControls(HWND window, std::span<const ControlPlace> places, int dpi);

}  // namespace win32
