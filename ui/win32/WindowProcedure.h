// The one window procedure of the program's windows, TfrmMain and TfrmAbout: it
// ties each window to the object passed as CreateWindowExW's last argument, which
// learns its window_ at WM_NCCREATE, and hands every message to the object's
// Handle. An error that escapes a handler is shown, not carried through the
// system's frames, which cannot pass it on.
#pragma once

#include <windows.h>

#include <exception>

namespace win32 {

// Shows an error that escaped a window's handler in the system's error box.
void ShowEscapedError(HWND window, const char* what);

template <class Window>
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Window*>(create->lpCreateParams)->window_ = window;
    }
    auto* owner = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    try {
        return owner->Handle(message, wparam, lparam);
    } catch (const std::exception& error) {
        ShowEscapedError(window, error.what());
    } catch (...) {
        ShowEscapedError(window, "");
    }
    return 0;
}

}  // namespace win32
