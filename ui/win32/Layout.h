// The windows' designed geometry at 96 DPI and its scaling to a window's DPI.
#pragma once

#include <windows.h>

#include <span>

namespace win32 {

inline constexpr int kDesignDpi = 96;

// A length of the design scaled to `dpi`, rounded as the system rounds.
int Scaled(int length, int dpi);

// One control's place: relative to its parent (null for the window's client area).
struct Place {
    const wchar_t* Name;
    const wchar_t* Parent;
    int Left, Top, Width, Height;
};

// The places of the main window's controls, parents before their children.
std::span<const Place> MainWindowPlaces();
// The main window's client area without its menu bar, and the about window's.
inline constexpr SIZE kMainClientSize{435, 262};
inline constexpr SIZE kAboutClientSize{350, 227};

// The rectangle of `name` in the client area of its window at `dpi`: the offsets
// of its parents added up, then scaled. Empty for a name not in `places`.
RECT ClientRectOf(std::span<const Place> places, const wchar_t* name, int dpi);

}  // namespace win32
