// What Explorer's selection holds, read for the Windows 11 menu: the items' paths,
// and whether a command applies, judged cheaply from at most a few files' headers.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <string>
#include <vector>

namespace win32::shell {

// How many files' headers a menu reads at most before it is shown.
inline constexpr DWORD kProbedItems = 4;

// The file-system paths of the first `limit` items, in Explorer's order; an item
// with none (a library, a phone) is left out.
std::vector<std::wstring> SelectedPaths(IShellItemArray* items, DWORD limit = MAXDWORD);

// How many items the selection holds; 0 for none.
DWORD SelectedCount(IShellItemArray* items);

enum class ItemKind { Folder, Protected, Other };
// A folder, a protected file (its 34-byte header read, nothing more) or anything else.
ItemKind KindOf(const std::wstring& path);

}  // namespace win32::shell
