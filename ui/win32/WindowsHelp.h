// quorvel.exe --help on Windows: in the window's language, in the words of
// Explorer and cmd, laid out for a message box (its lines wrap there).
#pragma once

#include "platform/Translate.h"

inline constexpr const char* kWindowsHelp = platform::UserText(
    R"(用法：
quorvel.exe [ENCRYPT|DECRYPT 文件...]
quorvel.exe --check 文件...
quorvel.exe --help | --version

打开 Quorvel 窗口，成批加密和解密文件。

第一个词是 ENCRYPT 时，后面的文件列入列表等待加密；是其他词（例如 DECRYPT）时，等待解密。文件夹代表其中所有的普通文件。不会自动开始：在窗口中按“开始”。

在资源管理器中选中文件或文件夹，右键菜单中的“用 Quorvel 加密”“用 Quorvel 解密”把它们交给 Quorvel（Windows 11 中在“显示更多选项”里）。已经打开的 Quorvel 窗口接收这些文件并回到前台，即使它只留在通知区域；“用 Quorvel 检查”在消息框中显示结果。

--check：不打开窗口，在消息框中显示每个文件是不是受保护文件、加密等级、有没有密码；什么也不写。
--help：显示本说明。
--version：显示版本。

在命令提示符或 PowerShell 中，quorvel-cli.exe 不用窗口完成同样的工作（quorvel-cli --help）。

例如：
quorvel.exe ENCRYPT "%USERPROFILE%\Documents\报告.doc"
quorvel.exe --check D:\报告_加密.doc)");
