/*
 * Subclasses a progress bar so its percentage is drawn centred on top, in the system text colour,
 * after the bar paints itself. ShowPercent attaches the subclass with a pointer to the font
 * handle, and the subclass removes itself when the bar is destroyed.
 */
#include "ui/win32/BarPercent.h"

#include <commctrl.h>

namespace win32 {

namespace {

constexpr UINT_PTR kPercentSubclass = 1;

LRESULT CALLBACK PaintPercent(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR /*id*/,
                              DWORD_PTR font) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(bar, PaintPercent, kPercentSubclass);
    }
    // The bar paints first and validates itself. The text is then drawn through a separate device
    // context, so it lands on top of the finished bar.
    const LRESULT result = DefSubclassProc(bar, message, wparam, lparam);
    if (message == WM_PAINT) {
        const HDC context = GetDC(bar);
        RECT client;
        GetClientRect(bar, &client);
        const HGDIOBJ before = SelectObject(context, *reinterpret_cast<const HFONT*>(font));
        SetBkMode(context, TRANSPARENT);
        SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
        const std::wstring text = PercentText(bar);
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(context, before);
        ReleaseDC(bar, context);
    }
    return result;
}

}  // namespace

std::wstring PercentText(HWND bar) {
    const auto position = static_cast<long long>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    const auto low = static_cast<long long>(SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
    const auto high = static_cast<long long>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    // This is worked in long long so the multiplication by 100 cannot overflow. A range of 0 to
    // 200 at position 84 gives 84*100/200 = 42, and an empty or reversed range gives 0.
    const long long percent = high > low ? (position - low) * 100 / (high - low) : 0;
    return std::to_wstring(percent) + L"%";
}

void ShowPercent(HWND bar, const HFONT* font) {
    SetWindowSubclass(bar, PaintPercent, kPercentSubclass, reinterpret_cast<DWORD_PTR>(font));
}

}  // namespace win32
