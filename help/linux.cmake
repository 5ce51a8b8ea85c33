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
set(HELP_TRASH_PLACES [=[桌面的废纸篓 <code>~/.local/share/Trash</code>，其他文件系统或挂载点（包括绑定挂载）上是它顶层目录的 <code>.Trash-用户号</code>]=])
set(HELP_TRASH_FOLDERS [=[废纸篓的文件夹（主目录的废纸篓，以及挂载点顶层的 <code>.Trash</code> 和 <code>.Trash-用户号</code>）]=])
set(HELP_TRASHED_FIELD [=[它在废纸篓中的路径]=])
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
set(HELP_OPEN_WITH [=[<p>在文件管理器中用 Quorvel 打开文件时，这些文件以“解密”加入列表。</p>
<p>在文件管理器中选中文件或文件夹，用右键菜单中 Quorvel 的菜单项时，整个选择一次交给一个 Quorvel 窗口，按文件管理器中的顺序加入列表：“加密”“解密”把所选的文件（文件夹中的所有普通文件）以这个操作列入，仍然要按“开始”才处理；“检查”只对文件提供，在消息框中显示检查结果。菜单项的名称跟随桌面的语言（简体中文、繁体中文或英文）。</p>
<table>
<tr><th>文件管理器（桌面）</th><th>需要安装</th><th>右键菜单中</th></tr>
<tr><td>GNOME 文件 Nautilus（GNOME）</td><td>python3-nautilus，然后执行 <code>nautilus -q</code> 重新启动它</td><td>子菜单 Quorvel：加密、解密、检查</td></tr>
<tr><td>Thunar（Xfce）</td><td>thunarx-python，然后执行 <code>thunar -q</code> 重新启动它</td><td>子菜单 Quorvel：加密、解密、检查</td></tr>
<tr><td>Dolphin（KDE Plasma）</td><td>不需要</td><td>子菜单 Quorvel：加密、解密、检查</td></tr>
<tr><td>Nemo（Cinnamon）</td><td>不需要</td><td>用 Quorvel 加密、用 Quorvel 解密、用 Quorvel 检查</td></tr>
<tr><td>Caja（MATE）</td><td>caja-actions</td><td>与 Nemo 相同</td></tr>
<tr><td>PCManFM、PCManFM-Qt（LXDE、LXQt）</td><td>不需要</td><td>与 Nemo 相同</td></tr>
<tr><td>深度文件管理器（deepin、统信 UOS）</td><td>它的 OEM 菜单扩展支持</td><td>子菜单 Quorvel：加密、解密；以及用 Quorvel 检查（选中多项时，其中有文件夹也会出现，文件夹显示为“是文件夹,不是文件”）</td></tr>
</table>
<p>文件管理器在启动时读取这些菜单项：安装后请关闭并重新打开它。GNOME 文件、Thunar、Dolphin 和 Caja、PCManFM 只对本地文件提供这些菜单项，没有本地路径的位置（没有挂载的网络位置）没有。</p>]=])
set(HELP_CHECK_MENU [=[文件管理器中受保护文件的右键菜单“检查”和文件的“检查”或“用 Quorvel 检查”就是这样调用的。]=])
set(HELP_CLI_SYSTEM "")
set(HELP_LOG_START [=[从终端启动时就是终端的当前目录；从桌面菜单启动时通常是你的主目录。]=])
set(HELP_LOG_FALLBACK [=[<code>$XDG_STATE_HOME/quorvel/trace.log</code>（没有设置 <code>XDG_STATE_HOME</code> 时是 <code>~/.local/state/quorvel/trace.log</code>）]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS xdg-open .bashrc xCHM Orca 文件管理器 废纸篓 XDG_STATE_HOME /home/ Qt Nautilus Thunar Dolphin Nemo)
