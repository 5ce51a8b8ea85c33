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
set(HELP_TRASH_PLACES [=[the desktop's trash <code>~/.local/share/Trash</code>, on other file systems <code>.Trash-UID</code> at their top]=])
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
set(HELP_OPEN_WITH [=[<p>Files opened with Quorvel from the file manager are listed for decryption.</p>]=])
set(HELP_CHECK_MENU [=[The file manager's Check on a protected file calls it so.]=])
set(HELP_CLI_SYSTEM "")
set(HELP_LOG_START [=[From a terminal that is the terminal's current folder; from the desktop's menu usually your home folder.]=])
set(HELP_LOG_FALLBACK [=[<code>$XDG_STATE_HOME/quorvel/trace.log</code> (<code>~/.local/state/quorvel/trace.log</code> when <code>XDG_STATE_HOME</code> is not set)]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS xdg-open .bashrc xCHM Orca "file manager" "desktop's trash" XDG_STATE_HOME /home/ Qt)
