/*
 * Shows the escaped error's narrow text, widened, in a box owned by the window.
 */
#include "ui/win32/WindowProcedure.h"

#include "platform/windows/Utf16.h"

namespace win32 {

void ShowEscapedError(HWND window, const char* what) {
    MessageBoxW(window, platform::Widen(what).c_str(), L"Quorvel", MB_OK | MB_ICONERROR);
}

}  // namespace win32
