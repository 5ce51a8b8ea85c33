// What both windows share: the beige background and the frame without a
// maximise box.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr COLORREF kBackground = RGB(214, 213, 192);
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Sizes `window` so that its client area is `client` of the design scaled to `dpi`,
// whatever its frame and menu bar take.
void FitClientArea(HWND window, SIZE client, int dpi);

// After a DPI change: the window goes where Windows suggests (WM_DPICHANGED's
// rectangle in `suggested`), keeping the size its layout gave it.
void MoveToSuggested(HWND window, LPARAM suggested);

// Sets `font` on every child of `window`.
void SetFontOnChildren(HWND window, HFONT font);

// Static texts, check boxes, radio buttons, group boxes and the track bar are
// drawn on the background: the answer to their WM_CTLCOLOR* message.
LRESULT PaintOnBackground(HDC context, HBRUSH background);

}  // namespace win32
