/*
 * Shared helpers for sizing, placing, fonts and colours of the windows. FitClientArea sizes the
 * frame by measuring it rather than computing it. Palette switches between the design's beige
 * brush and the system's brush, and answers WM_CTLCOLOR* messages with text and background colours
 * that match the brush in use.
 */
#include "ui/win32/WindowLook.h"

#include "ui/win32/Layout.h"

namespace win32 {

void FitClientArea(HWND window, ClientSize client, int dpi) {
    const int width = Scaled(client.Width, dpi);
    const int height = Scaled(client.Height, dpi);
    // Measured, not computed: a menu bar's height need not follow the DPI (Wine's
    // does not), and a narrow window wraps it. Twice, for a bar that rewraps.
    for (int pass = 0; pass < 2; ++pass) {
        RECT outer;
        RECT inner;
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        // Example: an outer width of 816 around a client width of 800 leaves a 16-pixel frame, so
        // a 600-pixel client area gives a width of 616.
        SetWindowPos(window, nullptr, 0, 0, width + (outer.right - outer.left) - inner.right,
                     height + (outer.bottom - outer.top) - inner.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MoveToSuggested(HWND window, LPARAM suggested) {
    // Only the rectangle's top-left corner is used. The size stays what the window's layout gave
    // it.
    const auto* place = reinterpret_cast<const RECT*>(suggested);
    SetWindowPos(window, nullptr, place->left, place->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// Returning TRUE keeps the enumeration going over every descendant. The TRUE in WM_SETFONT makes
// each control redraw.
BOOL CALLBACK SetFont(HWND control, LPARAM font) {
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}
}  // namespace

void SetFontOnChildren(HWND window, HFONT font) {
    EnumChildWindows(window, SetFont, reinterpret_cast<LPARAM>(font));
}

bool SystemHighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Only the brush this class created is deleted.
Palette::~Palette() {
    if (beige_ != nullptr) {
        DeleteObject(beige_);
    }
}

// The beige brush is made once and reused across switches between the two modes.
void Palette::Choose(bool highContrast) {
    highContrast_ = highContrast;
    if (highContrast) {
        background_ = GetSysColorBrush(COLOR_BTNFACE);
        return;
    }
    if (beige_ == nullptr) {
        beige_ = CreateSolidBrush(kBackground);
    }
    background_ = beige_;
}

// A WM_CTLCOLOR* handler returns the brush as its result, so this result goes straight back to the
// control.
LRESULT Palette::Paint(HDC context, COLORREF designText) const {
    SetTextColor(context, highContrast_ ? GetSysColor(COLOR_BTNTEXT) : designText);
    SetBkColor(context, highContrast_ ? GetSysColor(COLOR_BTNFACE) : kBackground);
    return reinterpret_cast<LRESULT>(background_);
}

}  // namespace win32
