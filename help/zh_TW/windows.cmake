# The Chinese pages' words for the Windows help file: Explorer and its verbs, the
# Recycle Bin, Narrator, %LOCALAPPDATA%, cmd and PowerShell. linux.cmake sets the
# same names.
set(HELP_FILE_MANAGER [=[檔案總管]=])
set(HELP_VIEWER [=[用 Windows 的 HTML 說明檢視器顯示。無法開啟時（例如 .chm 檔案的開啟方式被改成了不能顯示它的程式）]=])
set(HELP_SCREEN_READER [=[講述人]=])
set(HELP_HOME [=[C:\Users\li\]=])
set(HELP_SEP [=[\]=])
set(HELP_NO_SUCH_FILE [=[系統找不到指定的檔案。]=])
set(HELP_DOT_FILE [=[.gitconfig]=])
set(HELP_TRASH [=[Windows 的資源回收筒]=])
set(HELP_TRASH_PLACES [=[Windows 的資源回收筒，每個磁碟機上有它自己的一份]=])
set(HELP_TRASH_FOLDERS [=[資源回收筒的資料夾 <code>$Recycle.Bin</code>]=])
set(HELP_TRASHED_FIELD [=[<code>the Recycle Bin</code>（資源回收筒不告訴程式檔案在其中的路徑）]=])
set(HELP_WINDOW_START [=[<li>視窗程式沒有主控台：<code>quorvel --help</code>、<code>--version</code> 和 <code>--check</code> 的結果顯示在訊息方塊中。</li>
</ul>]=])
set(HELP_OPEN_WITH [=[<p>在檔案總管中選中檔案或資料夾，用右鍵選單「用 Quorvel 加密」或「用 Quorvel 解密」時，整個選擇一次交給 Quorvel，按檔案總管中的順序加入清單，「操作」欄為所選的操作。已經開啟的視窗（沒有在處理時）接收這些檔案並回到前面，即使它在托盤中；它正在處理時，另開一個視窗。</p>]=])
set(HELP_CHECK_MENU [=[檔案總管中檔案的右鍵選單「用 Quorvel 檢查」就是這樣呼叫的。]=])
file(READ ${CMAKE_CURRENT_LIST_DIR}/windows-cli.html HELP_CLI_SYSTEM)
set(HELP_LOG_START [=[從檔案總管的右鍵選單啟動時是所選檔案所在的資料夾；從「開始」選單啟動時是 <code>%LOCALAPPDATA%\Quorvel</code>。]=])
set(HELP_LOG_FALLBACK [=[<code>%LOCALAPPDATA%\Quorvel\trace.log</code>]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS 檔案總管 講述人 %LOCALAPPDATA% PowerShell quorvel-cli.exe C:\\Users)
