// The text of both windows: the system's UI font for Chinese at the size the
// design was laid out for, scaled to the window's DPI.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// "Microsoft YaHei UI" where Windows has it; else the first font that covers
// Chinese (GB2312); else the system's message font.
std::wstring ChineseUiFace();

// A font of that face `pixels` high at 96 DPI; the caller deletes it.
HFONT CreateUiFont(int pixels, int dpi, bool bold = false);

}  // namespace win32
