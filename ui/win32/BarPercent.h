// The progress bars say their value in figures, as the Linux window's do: "42%"
// drawn over the bar.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// "42%": the bar's position in its range.
std::wstring PercentText(HWND bar);

// Draws PercentText over `bar` each time it paints, in the font `*font` holds
// (read at each paint, so a font replaced for a new DPI is used).
void ShowPercent(HWND bar, const HFONT* font);

}  // namespace win32
