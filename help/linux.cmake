# The Chinese pages' words for the Linux help file: the desktop's file manager and
# trash, Orca, xdg-open and the XDG folders. windows.cmake sets the same names.
set(HELP_FILE_MANAGER [=[文件管理器]=])
set(HELP_VIEWER [=[用系统中为 .chm 文件设置的查看程序显示，例如 xCHM。无法打开时（例如没有安装 xdg-open，或没有能显示 .chm 文件的程序）]=])
# After 例如: a space before a Latin name, as the pages write it.
set(HELP_SCREEN_READER [=[ Orca]=])
set(HELP_HOME [=[/home/li/]=])
set(HELP_SEP [=[/]=])
set(HELP_NO_SUCH_FILE [=[No such file or directory]=])
set(HELP_DOT_FILE [=[.bashrc]=])
set(HELP_TRASH [=[桌面的废纸篓]=])
set(HELP_TRASH_PLACES [=[桌面的废纸篓 <code>~/.local/share/Trash</code>，其他文件系统上是它顶层目录的 <code>.Trash-用户号</code>]=])
set(HELP_WINDOW_START [=[<li>没有可以显示窗口的图形界面时（例如通过 SSH 登录的终端），程序在标准错误上用一行说明原因并以状态 1 退出；这时请使用下面的 <code>quorvel-cli</code>。</li>
</ul>
<p>窗口所用的 Qt 不从命令行读取设置，需要时用环境变量指定：</p>
<table>
<tr><th>环境变量</th><th>作用</th></tr>
<tr><td><code>QT_QPA_PLATFORM</code></td><td>显示平台，例如 <code>xcb</code>（X11）、<code>wayland</code>、<code>offscreen</code>。</td></tr>
<tr><td><code>QT_STYLE_OVERRIDE</code></td><td>控件风格，例如 <code>Fusion</code>，或安装 adwaita-qt6 后的 <code>Adwaita-Dark</code>（深色）。窗口在任何风格下都保持自己的浅色背景和清晰的文字。</td></tr>
<tr><td><code>QT_SCALE_FACTOR</code></td><td>整体缩放，例如 <code>1.5</code> 使窗口和文字放大到 1.5 倍。</td></tr>
</table>
<pre>QT_STYLE_OVERRIDE=Adwaita-Dark QT_SCALE_FACTOR=1.5 quorvel ENCRYPT 报告.doc</pre>]=])
set(HELP_OPEN_WITH [=[<p>在文件管理器中用 Quorvel 打开文件时，这些文件以“解密”加入列表。</p>]=])
set(HELP_CHECK_MENU [=[文件管理器中受保护文件的右键菜单“检查”就是这样调用的。]=])
set(HELP_CLI_SYSTEM "")
set(HELP_LOG_START [=[从终端启动时就是终端的当前目录；从桌面菜单启动时通常是你的主目录。]=])
set(HELP_LOG_FALLBACK [=[<code>$XDG_STATE_HOME/quorvel/trace.log</code>（没有设置 <code>XDG_STATE_HOME</code> 时是 <code>~/.local/state/quorvel/trace.log</code>）]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS xdg-open .bashrc xCHM Orca 文件管理器 废纸篓 XDG_STATE_HOME /home/ Qt)
