// The list's 文件名 cell: a long path shortened in its middle, so the drive and
// the file's own name both stay in view (the whole path is the row's tooltip).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace win32 {

// `path` as it fits `width` pixels in `context`'s font: whole when it fits, else
// with "..." in place of folders in its middle.
std::wstring ShortenedPath(HDC context, const std::wstring& path, int width);

// Draws row `draw`'s first cell itself (its icon `image` of `icons`, or none for
// I_IMAGENONE, and `path` shortened), in the list's colours for its selection and
// `draw.clrText` otherwise; the answer to its subitem prepaint stage.
LRESULT DrawPathCell(const NMLVCUSTOMDRAW& draw, const std::wstring& path, HIMAGELIST icons,
                     int image);

}  // namespace win32
