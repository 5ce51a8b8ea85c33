// Opens the running Quorvel window's about window from outside, as its menu entry
// 关于... does, for screenshots of the Windows window.
#include <windows.h>

#include "ui/win32/ControlIds.h"
#include "ui/win32/Main.h"

int main() {
    for (int tries = 0; tries < 100; ++tries) {
        if (HWND window = FindWindowW(kMainWindowClass, nullptr)) {
            return PostMessageW(window, WM_COMMAND, MAKEWPARAM(kN7, 0), 0) ? 0 : 1;
        }
        Sleep(100);
    }
    return 1;
}
