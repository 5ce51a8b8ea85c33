# The English pages' words for the Windows help file: Explorer and its verbs, the
# Recycle Bin, Narrator, %LOCALAPPDATA%, cmd and PowerShell. linux.cmake sets the
# same names.
set(HELP_FILE_MANAGER [=[Explorer]=])
set(HELP_VIEWER [=[with Windows' HTML Help viewer. When it cannot be opened (.chm files set to open with a program that cannot show them)]=])
set(HELP_SCREEN_READER [=[Narrator]=])
set(HELP_HOME [=[C:\Users\li\]=])
set(HELP_SEP [=[\]=])
set(HELP_NO_SUCH_FILE [=[The system cannot find the file specified.]=])
set(HELP_DOT_FILE [=[.gitconfig]=])
set(HELP_TRASH [=[the Recycle Bin]=])
set(HELP_TRASH_PLACES [=[the Recycle Bin, which each drive has its own part of]=])
set(HELP_TRASH_FOLDERS [=[Recycle Bin folders (<code>$Recycle.Bin</code>)]=])
set(HELP_TRASHED_FIELD [=[<code>the Recycle Bin</code> (the Recycle Bin tells no program the path it keeps a file under)]=])
set(HELP_WINDOW_START [=[<li>The window program has no console: <code>quorvel --help</code>, <code>--version</code> and <code>--check</code> show their text in a message box.</li>
</ul>]=])
set(HELP_OPEN_WITH [=[<p>Files and folders chosen in Explorer and given Encrypt with Quorvel or Decrypt with Quorvel from the right-click menu reach Quorvel as one selection, listed in Explorer's order with the chosen action. A window already open (and not processing) takes them and comes to the front, even from the tray; while it processes, another window opens.</p>
<p>On Windows 11 the first right-click menu holds Quorvel, and under it Encrypt, Decrypt and Check (in the window's language), which do what the entries above do, however many files are chosen. Decrypt is not shown when the few files chosen hold no protected file, Check not when only folders are chosen. The classic entries stay under Show more options (Shift+F10); on Windows 10 they are in the right-click menu itself. The installer registers this menu for the installing user as a small signed package (<code>quorvel-shell.msix</code>, whose files stay in the install folder); <code>install.log</code> in the install folder says whether that worked, and why not. An unsigned build has only the classic menu: Windows registers only packages signed with a certificate this computer trusts. So does Windows 10 before version 2004, a policy that turns off app installs, or a Windows without PowerShell. When the menu is gone after Explorer restarts (or after a Windows update), run the installer again, which registers it anew, or in PowerShell run <code>Add-AppxPackage -Path "$env:LOCALAPPDATA\Programs\Quorvel\quorvel-shell.msix" -ExternalLocation "$env:LOCALAPPDATA\Programs\Quorvel"</code> (with your install folder, if it is elsewhere), then restart Windows Explorer in Task Manager.</p>]=])
set(HELP_CHECK_MENU [=[Explorer's Check with Quorvel on a file calls it so.]=])
file(READ ${CMAKE_CURRENT_LIST_DIR}/windows-cli.html HELP_CLI_SYSTEM)
set(HELP_LOG_START [=[From Explorer's right-click menu that is the folder of the files chosen; from the Start menu <code>%LOCALAPPDATA%\Quorvel</code>.]=])
set(HELP_LOG_FALLBACK [=[<code>%LOCALAPPDATA%\Quorvel\trace.log</code>]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS Explorer Narrator "Recycle Bin" %LOCALAPPDATA% PowerShell quorvel-cli.exe C:\\Users)
