/*
 * Stores a name pointer as a window property and finds a window by it, checking the window itself
 * first and then all its descendants.
 */
#include "ui/win32/ControlName.h"

#include <cwchar>

namespace win32 {

namespace {

constexpr wchar_t kNameProperty[] = L"Quorvel.ControlName";

struct Search {
    const wchar_t* Name;
    HWND Found;
};

BOOL CALLBACK Match(HWND control, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    const wchar_t* name = ControlName(control);
    if (name != nullptr && std::wcscmp(name, search->Name) == 0) {
        search->Found = control;
        // FALSE stops the enumeration at the first match, so of two controls with one name, the
        // first one enumerated is found.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void SetControlName(HWND control, const wchar_t* name) {
    // Only the pointer is stored, not a copy of the text.
    SetPropW(control, kNameProperty, const_cast<wchar_t*>(name));
}

const wchar_t* ControlName(HWND control) {
    return static_cast<const wchar_t*>(GetPropW(control, kNameProperty));
}

HWND FindControl(HWND window, const wchar_t* name) {
    Search search{name, nullptr};
    if (Match(window, reinterpret_cast<LPARAM>(&search)) == FALSE) {
        return window;
    }
    EnumChildWindows(window, Match, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

}  // namespace win32
