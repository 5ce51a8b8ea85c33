/*
 * Reads Explorer's selection for the Windows 11 menu. SelectedCount bounds the walk. SelectedPaths
 * copies file-system paths in Explorer's order, skipping any item that cannot be fetched or has no
 * path. KindOf sorts one path by checking its header.
 */
#include "ui/win32/shell/ShellSelection.h"

#include <objbase.h>

#include <algorithm>

#include "engine/HeadCheck.h"
#include "platform/windows/Utf16.h"

namespace win32::shell {

DWORD SelectedCount(IShellItemArray* items) {
    DWORD count = 0;
    // A null array and a failed count both read as an empty selection, so SelectedPaths then
    // returns no paths at all.
    if (items == nullptr || FAILED(items->GetCount(&count))) {
        return 0;
    }
    return count;
}

std::vector<std::wstring> SelectedPaths(IShellItemArray* items, DWORD limit) {
    std::vector<std::wstring> paths;
    // With limit kProbedItems and 10 items selected, only the first 4 are read; the default
    // MAXDWORD reads them all.
    const DWORD count = std::min(SelectedCount(items), limit);
    paths.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        IShellItem* item = nullptr;
        if (FAILED(items->GetItemAt(i, &item))) {
            continue;
        }
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            paths.emplace_back(path);
            // The shell hands back task-allocator memory, so the copy is made before the string is
            // freed with CoTaskMemFree.
            CoTaskMemFree(path);
        }
        item->Release();
    }
    return paths;
}

ItemKind KindOf(const std::wstring& path) {
    const HeadCheck check = CheckHead(platform::Narrow(path), nullptr);
    if (check.Fault == CheckFault::Folder) {
        return ItemKind::Folder;
    }
    return check.Protected() ? ItemKind::Protected : ItemKind::Other;
}

}  // namespace win32::shell
