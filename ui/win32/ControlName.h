// Controls carry their design names (b_start, L_filelist, ...) as a window
// property, as Qt widgets carry an objectName: tests and tools find them by it.
#pragma once

#include <windows.h>

namespace win32 {

// `name` must outlive the control (a literal).
void SetControlName(HWND control, const wchar_t* name);
// The name set on `control`; null when it has none.
const wchar_t* ControlName(HWND control);
// The descendant of `window` named `name` (the window itself included); null if none.
HWND FindControl(HWND window, const wchar_t* name);

}  // namespace win32
