// Quorvel in Windows 11 Explorer's first right-click menu: the entry Quorvel with
// the commands 加密, 解密 and 检查, each handing the whole selection, in Explorer's
// order, to the drop target of the classic verb of the same operation.
#pragma once

#include <windows.h>

#include <shobjidl.h>

namespace win32::shell {

// The class the package declares for the menu, served by quorvel-shell.dll.
// {581e40f9-434e-4bc0-b2f7-1f989fca83f0}
inline constexpr CLSID kExplorerCommandClass = {
    0x581e40f9, 0x434e, 0x4bc0, {0xb2, 0xf7, 0x1f, 0x98, 0x9f, 0xca, 0x83, 0xf0}};

enum class MenuCommand { Root, Encrypt, Decrypt, Check };

// A new command with one reference; null when memory is short.
IExplorerCommand* MakeExplorerCommand(MenuCommand command);

// The objects alive in the library, which may not be unloaded before they are gone.
LONG LiveObjects();

}  // namespace win32::shell
