/*
 * Turns the design's 96-DPI control geometry into client rectangles at a window's DPI.
 * ClientRectOf adds up a control's offsets through its chain of parents and then scales each edge.
 * PlaceControls moves every listed control, found by name, to that rectangle.
 */
#include "ui/win32/Layout.h"

#include "platform/windows/Utf16.h"
#include "ui/win32/ControlName.h"

namespace win32 {

// MulDiv rounds the exact quotient: for example, 14 at 144 DPI is 14*144/96 = 21.
int Scaled(int length, int dpi) {
    return MulDiv(length, dpi, kDesignDpi);
}

RECT ClientRectOf(std::span<const ControlPlace> places, std::string_view name, int dpi) {
    const ControlPlace* place = PlaceOf(places, name);
    if (place == nullptr) {
        return {};
    }
    int left = place->Left;
    int top = place->Top;
    // The walk stops at the first parent name that is not in `places`, so only the offsets found
    // up to that point are added.
    for (const char* parent = place->Parent; parent != nullptr;) {
        const ControlPlace* outer = PlaceOf(places, parent);
        if (outer == nullptr) {
            break;
        }
        left += outer->Left;
        top += outer->Top;
        parent = outer->Parent;
    }
    // Edges scaled, not sizes, so neighbours that touch at 96 DPI still touch.
    return {Scaled(left, dpi), Scaled(top, dpi), Scaled(left + place->Width, dpi),
            Scaled(top + place->Height, dpi)};
}

void PlaceControls(HWND window, std::span<const ControlPlace> places, int dpi) {
    for (const ControlPlace& place : places) {
        const RECT rect = ClientRectOf(places, place.Name, dpi);
        SetWindowPos(FindControl(window, platform::Widen(place.Name).c_str()), nullptr, rect.left,
                     rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace win32
