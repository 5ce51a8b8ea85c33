// What both windows share: the beige background and the frame without a
// maximise box.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr COLORREF kBackground = RGB(214, 213, 192);
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The outer size of a window of that style whose client area is `client` at 96
// DPI, scaled to `dpi`.
SIZE WindowSizeFor(SIZE client, bool hasMenu, int dpi);

// Sets `font` on every child of `window`.
void SetFontOnChildren(HWND window, HFONT font);

// Static texts, check boxes, radio buttons, group boxes and the track bar are
// drawn on the background: the answer to their WM_CTLCOLOR* message.
LRESULT PaintOnBackground(HDC context, HBRUSH background);

}  // namespace win32
