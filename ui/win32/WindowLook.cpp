#include "ui/win32/WindowLook.h"

#include "ui/win32/Layout.h"

namespace win32 {

SIZE WindowSizeFor(SIZE client, bool hasMenu, int dpi) {
    RECT frame{0, 0, Scaled(client.cx, dpi), Scaled(client.cy, dpi)};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, hasMenu ? TRUE : FALSE, 0,
                             static_cast<UINT>(dpi));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

namespace {
BOOL CALLBACK SetFont(HWND control, LPARAM font) {
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}
}  // namespace

void SetFontOnChildren(HWND window, HFONT font) {
    EnumChildWindows(window, SetFont, reinterpret_cast<LPARAM>(font));
}

LRESULT PaintOnBackground(HDC context, HBRUSH background) {
    SetBkColor(context, kBackground);
    return reinterpret_cast<LRESULT>(background);
}

}  // namespace win32
