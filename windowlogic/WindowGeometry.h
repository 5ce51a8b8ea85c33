// The windows' designed geometry, shared by their Qt and Win32 views: pixels at
// 96 DPI, each control placed relative to its parent (none: the client area).
#pragma once

#include <span>
#include <string_view>

struct ControlPlace {
    const char* Name;
    const char* Parent;
    int Left, Top, Width, Height;
};

struct ClientSize {
    int Width, Height;
};

// The main window's controls, parents before their children.
std::span<const ControlPlace> MainWindowPlaces();
// The about window's controls.
std::span<const ControlPlace> AboutWindowPlaces();

// The place of `name` in `places`; null for a name not there.
const ControlPlace* PlaceOf(std::span<const ControlPlace> places, std::string_view name);

// The main window's client area without its menu bar, and the about window's.
inline constexpr ClientSize kMainClientSize{435, 262};
inline constexpr ClientSize kAboutClientSize{350, 227};

// L_filelist's columns: path, operation, status.
inline constexpr int kListColumnWidths[] = {180, 60, 151};
