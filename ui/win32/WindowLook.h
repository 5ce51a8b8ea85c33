// What both windows share: the beige background and the frame without a
// maximise box.
#pragma once

#include <windows.h>

#include "windowlogic/WindowGeometry.h"

namespace win32 {

inline constexpr COLORREF kBackground = RGB(214, 213, 192);
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Sizes `window` so that its client area is `client` of the design scaled to `dpi`,
// whatever its frame and menu bar take.
void FitClientArea(HWND window, ClientSize client, int dpi);

// After a DPI change: the window goes where Windows suggests (WM_DPICHANGED's
// rectangle in `suggested`), keeping the size its layout gave it.
void MoveToSuggested(HWND window, LPARAM suggested);

// Sets `font` on every child of `window`.
void SetFontOnChildren(HWND window, HFONT font);

// Whether the system's high-contrast mode is on (SPI_GETHIGHCONTRAST).
bool SystemHighContrast();

// The colours a window draws its background and labels with: the design's beige,
// or, while high contrast is on, the system's own, as the beige would leave a
// high-contrast theme's light text unreadable.
class Palette {
  public:
    Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    ~Palette();

    void Choose(bool highContrast);
    bool HighContrast() const { return highContrast_; }
    HBRUSH Background() const { return background_; }
    // Static texts, check boxes, radio buttons, group boxes and the track bar are
    // drawn on the background: the answer to their WM_CTLCOLOR* message, with
    // `designText` as their text colour unless high contrast is on.
    LRESULT Paint(HDC context, COLORREF designText) const;

  private:
    bool highContrast_ = false;
    HBRUSH background_ = nullptr;
    // The design's brush, made once; the system's brushes are never deleted.
    HBRUSH beige_ = nullptr;
};

}  // namespace win32
