// Presses a command of the running Quorvel window from outside, for screenshots of
// the Windows window: its menu entry 关于..., or with the argument "start" 开始.
#include <windows.h>

#include <cstring>

#include "ui/win32/ControlIds.h"
#include "ui/win32/HandOver.h"

int main(int argc, char** argv) {
    const int command = argc > 1 && std::strcmp(argv[1], "start") == 0 ? kb_start : kN7;
    for (int tries = 0; tries < 100; ++tries) {
        if (HWND window = FindWindowW(win32::kMainWindowClass, nullptr)) {
            return PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0) ? 0 : 1;
        }
        Sleep(100);
    }
    return 1;
}
