# The Chinese pages' words for the Windows help file: Explorer and its verbs, the
# Recycle Bin, Narrator, %LOCALAPPDATA%, cmd and PowerShell. linux.cmake sets the
# same names.
set(HELP_FILE_MANAGER [=[资源管理器]=])
set(HELP_VIEWER [=[用 Windows 的 HTML 帮助查看器显示。无法打开时（例如 .chm 文件的打开方式被改成了不能显示它的程序）]=])
set(HELP_SCREEN_READER [=[讲述人]=])
set(HELP_HOME [=[C:\Users\li\]=])
set(HELP_SEP [=[\]=])
set(HELP_NO_SUCH_FILE [=[系统找不到指定的文件。]=])
set(HELP_DOT_FILE [=[.gitconfig]=])
set(HELP_TRASH [=[Windows 的回收站]=])
set(HELP_TRASH_PLACES [=[Windows 的回收站，每个驱动器上有它自己的一份]=])
set(HELP_TRASH_FOLDERS [=[回收站的文件夹 <code>$Recycle.Bin</code>]=])
set(HELP_TRASHED_FIELD [=[<code>the Recycle Bin</code>（回收站不告诉程序文件在其中的路径）]=])
set(HELP_WINDOW_START [=[<li>窗口程序没有控制台：<code>quorvel --help</code>、<code>--version</code> 和 <code>--check</code> 的结果显示在消息框中。</li>
</ul>]=])
set(HELP_OPEN_WITH [=[<p>在资源管理器中选中文件或文件夹，用右键菜单“用 Quorvel 加密”或“用 Quorvel 解密”时，整个选择一次交给 Quorvel，按资源管理器中的顺序加入列表，“操作”栏为所选的操作。已经打开的窗口（没有在处理时）接收这些文件并回到前面，即使它在托盘中；它正在处理时，另开一个窗口。</p>
<p>在 Windows 11 上，右键菜单的第一层就有“Quorvel”，其下是“加密”、“解密”和“检查”（随窗口的语言，英文为 Encrypt、Decrypt、Check），作用与上面的菜单项相同，选中多少文件都整个交给 Quorvel。选中的少数几个文件中没有受保护文件时，不显示“解密”；只选中文件夹时，不显示“检查”。经典菜单项仍在“显示更多选项”（Shift+F10）下；在 Windows 10 上，它们就在右键菜单中。这个菜单由安装程序为当前用户注册一个有签名的小程序包（<code>quorvel-shell.msix</code>，文件仍在安装文件夹中）；安装文件夹中的 <code>install.log</code> 记录注册是否成功、未成功时的原因。没有签名的版本只有经典菜单：Windows 只注册有签名、且其证书受这台电脑信任的包；Windows 10 2004 版以前的系统、禁止安装应用的策略或缺少 PowerShell 时也是如此。重新启动资源管理器（或更新 Windows）后菜单不见时，再运行一次安装程序即可重新注册；也可以在 PowerShell 中运行 <code>Add-AppxPackage -Path "$env:LOCALAPPDATA\Programs\Quorvel\quorvel-shell.msix" -ExternalLocation "$env:LOCALAPPDATA\Programs\Quorvel"</code>（安装在别处时换成那个文件夹），然后在任务管理器中重新启动“Windows 资源管理器”。</p>]=])
set(HELP_CHECK_MENU [=[资源管理器中文件的右键菜单“用 Quorvel 检查”就是这样调用的。]=])
file(READ ${CMAKE_CURRENT_LIST_DIR}/windows-cli.html HELP_CLI_SYSTEM)
set(HELP_LOG_START [=[从资源管理器的右键菜单启动时是所选文件所在的文件夹；从“开始”菜单启动时是 <code>%LOCALAPPDATA%\Quorvel</code>。]=])
set(HELP_LOG_FALLBACK [=[<code>%LOCALAPPDATA%\Quorvel\trace.log</code>]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS 资源管理器 讲述人 %LOCALAPPDATA% PowerShell quorvel-cli.exe C:\\Users)
