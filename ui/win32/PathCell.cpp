/*
 * Draws a list row's first cell by hand: the row's icon centred in its icon rectangle, then the
 * path shortened in its middle to fit the label. ShortenedPath measures and shortens the text, and
 * DrawPathCell fills the cell, draws both parts and tells the list to skip its own drawing.
 */
#include "ui/win32/PathCell.h"

#include <vector>

namespace win32 {

std::wstring ShortenedPath(HDC context, const std::wstring& path, int width) {
    // DT_MODIFYSTRING writes the shortened text over the buffer, which needs room
    // for the four characters it may add.
    std::vector<wchar_t> buffer(path.begin(), path.end());
    // The zero padding keeps the rewritten text terminated, so buffer.data() reads back as the
    // shortened string.
    buffer.resize(path.size() + 5, L'\0');
    RECT room{0, 0, width, 0};
    // DT_CALCRECT only measures, so nothing is painted here; the zero-height rectangle serves only
    // as the width limit.
    DrawTextW(context, buffer.data(), static_cast<int>(path.size()), &room,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    return buffer.data();
}

LRESULT DrawPathCell(const NMLVCUSTOMDRAW& draw, const std::wstring& path, HIMAGELIST icons,
                     int image) {
    const HWND list = draw.nmcd.hdr.hwndFrom;
    const HDC context = draw.nmcd.hdc;
    const auto row = static_cast<int>(draw.nmcd.dwItemSpec);
    RECT icon;
    RECT label;
    ListView_GetItemRect(list, row, &icon, LVIR_ICON);
    ListView_GetItemRect(list, row, &label, LVIR_LABEL);
    const bool selected = ListView_GetItemState(list, row, LVIS_SELECTED) != 0;
    const bool focused = GetFocus() == list;
    COLORREF background = ListView_GetBkColor(list);
    COLORREF text = draw.clrText == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : draw.clrText;
    if (selected) {
        // Selection colours follow focus: highlight while the list has it, the button face
        // otherwise.
        background = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        text = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    RECT cell{icon.left, label.top, label.right, label.bottom};
    SetDCBrushColor(context, background);
    FillRect(context, &cell, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    if (image != I_IMAGENONE) {
        int size = 0;
        ImageList_GetIconSize(icons, &size, &size);
        // Both sizes go into one variable, so the icon is taken as square and centred vertically:
        // a 16-pixel icon in a 20-pixel rectangle starts 2 pixels down.
        ImageList_Draw(icons, image, context, icon.left,
                       icon.top + (icon.bottom - icon.top - size) / 2, ILD_TRANSPARENT);
    }
    // The margin the list keeps before its own labels.
    const int margin = GetSystemMetrics(SM_CXEDGE) * 2;
    label.left += margin;
    label.right -= margin;
    const std::wstring shown = ShortenedPath(context, path, label.right - label.left);
    SetTextColor(context, text);
    SetBkMode(context, TRANSPARENT);
    DrawTextW(context, shown.c_str(), static_cast<int>(shown.size()), &label,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT | DT_END_ELLIPSIS);
    return CDRF_SKIPDEFAULT;
}

}  // namespace win32
