# The English pages' words for the Linux help file: the desktop's file manager and
# trash, Orca, xdg-open and the XDG folders. windows.cmake sets the same names.
set(HELP_FILE_MANAGER [=[the file manager]=])
set(HELP_VIEWER [=[with the viewer the system has for .chm files, such as xCHM. When it cannot be opened (no xdg-open, no viewer for .chm files)]=])
set(HELP_SCREEN_READER [=[Orca]=])
set(HELP_HOME [=[/home/li/]=])
set(HELP_SEP [=[/]=])
set(HELP_NO_SUCH_FILE [=[No such file or directory]=])
set(HELP_DOT_FILE [=[.bashrc]=])
set(HELP_TRASH [=[the desktop's trash]=])
set(HELP_TRASH_PLACES [=[the desktop's trash <code>~/.local/share/Trash</code>, on other file systems and mounts (bind mounts included) <code>.Trash-UID</code> at their top]=])
set(HELP_TRASH_FOLDERS [=[trash folders (the home trash, <code>.Trash</code> and <code>.Trash-UID</code> at the top of a mount)]=])
set(HELP_TRASHED_FIELD [=[its path in the trash]=])
set(HELP_WINDOW_START [=[<li>Without a display to show the window on (a terminal logged in through SSH), the program says why in one line on standard error and exits with status 1; use <code>quorvel-cli</code> below there.</li>
</ul>
<p>The window's Qt takes no settings from the command line; its environment variables give them:</p>
<table>
<tr><th>Variable</th><th>What it sets</th></tr>
<tr><td><code>QT_QPA_PLATFORM</code></td><td>The display platform: <code>xcb</code> (X11), <code>wayland</code>, <code>offscreen</code>.</td></tr>
<tr><td><code>QT_STYLE_OVERRIDE</code></td><td>The widget style, such as <code>Fusion</code>, or <code>Adwaita-Dark</code> with adwaita-qt6 installed. The window keeps its own light background and clear texts under any style.</td></tr>
<tr><td><code>QT_SCALE_FACTOR</code></td><td>Overall scaling: <code>1.5</code> makes the window and its texts 1.5 times larger.</td></tr>
</table>
<pre>QT_STYLE_OVERRIDE=Adwaita-Dark QT_SCALE_FACTOR=1.5 quorvel ENCRYPT report.doc</pre>]=])
set(HELP_OPEN_WITH [=[<p>Files opened with Quorvel from the file manager are listed for decryption.</p>
<p>Files and folders chosen in the file manager and given one of Quorvel's entries from the right-click menu reach one Quorvel window as one selection, listed in the file manager's order: Encrypt and Decrypt list the chosen files (a folder stands for the regular files under it) with that action, and nothing starts before Start; Check is offered for files only and shows their check in a message. The entries are named in the desktop's language (Simplified Chinese, Traditional Chinese or English).</p>
<table>
<tr><th>File manager (desktop)</th><th>Install</th><th>In the right-click menu</th></tr>
<tr><td>GNOME Files, Nautilus (GNOME)</td><td>python3-nautilus, then restart it with <code>nautilus -q</code></td><td>a Quorvel submenu: Encrypt, Decrypt, Check</td></tr>
<tr><td>Thunar (Xfce)</td><td>thunarx-python, then restart it with <code>thunar -q</code></td><td>a Quorvel submenu: Encrypt, Decrypt, Check</td></tr>
<tr><td>Dolphin (KDE Plasma)</td><td>nothing more</td><td>a Quorvel submenu: Encrypt, Decrypt, Check</td></tr>
<tr><td>Nemo (Cinnamon)</td><td>nothing more</td><td>Encrypt with Quorvel, Decrypt with Quorvel, Check with Quorvel</td></tr>
<tr><td>Caja (MATE)</td><td>caja-actions</td><td>as Nemo</td></tr>
<tr><td>PCManFM, PCManFM-Qt (LXDE, LXQt)</td><td>nothing more</td><td>as Nemo</td></tr>
<tr><td>deepin file manager (deepin, UOS)</td><td>its OEM menu support</td><td>a Quorvel submenu: Encrypt, Decrypt; and Check with Quorvel (also for several items with a folder among them, which it reports as a folder, not a file)</td></tr>
</table>
<p>A file manager reads these entries when it starts: close and reopen it after installing. GNOME Files, Thunar, Dolphin, Caja and PCManFM offer them for local files only; a place without a local path (a network location that is not mounted) gets none.</p>]=])
set(HELP_CHECK_MENU [=[The file manager's Check on a protected file, and Check or Check with Quorvel on files, call it so.]=])
set(HELP_CLI_SYSTEM "")
set(HELP_LOG_START [=[From a terminal that is the terminal's current folder; from the desktop's menu usually your home folder.]=])
set(HELP_LOG_FALLBACK [=[<code>$XDG_STATE_HOME/quorvel/trace.log</code> (<code>~/.local/state/quorvel/trace.log</code> when <code>XDG_STATE_HOME</code> is not set)]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS xdg-open .bashrc xCHM Orca "file manager" "desktop's trash" XDG_STATE_HOME /home/ Qt Nautilus Thunar Dolphin Nemo)
