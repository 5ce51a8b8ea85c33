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
set(HELP_OPEN_WITH [=[<p>在檔案總管中選中檔案或資料夾，用右鍵選單「用 Quorvel 加密」或「用 Quorvel 解密」時，整個選擇一次交給 Quorvel，按檔案總管中的順序加入清單，「操作」欄為所選的操作。已經開啟的視窗（沒有在處理時）接收這些檔案並回到前面，即使它在托盤中；它正在處理時，另開一個視窗。</p>
<p>在 Windows 11 上，右鍵選單的第一層就有「Quorvel」，其下是「加密」、「解密」和「檢查」（隨視窗的語言，英文為 Encrypt、Decrypt、Check），作用與上面的選單項目相同，選中多少檔案都整個交給 Quorvel。選中的少數幾個檔案中沒有受保護檔案時，不顯示「解密」；只選中資料夾時，不顯示「檢查」。傳統選單項目仍在「顯示更多選項」（Shift+F10）下；在 Windows 10 上，它們就在右鍵選單中。這個選單由安裝程式為目前使用者註冊一個有簽章的小套件（<code>quorvel-shell.msix</code>，檔案仍在安裝資料夾中）；安裝資料夾中的 <code>install.log</code> 記錄註冊是否成功、未成功時的原因。沒有簽章的版本只有傳統選單：Windows 只註冊有簽章、且其憑證受這台電腦信任的套件；Windows 10 2004 版以前的系統、禁止安裝應用程式的原則或缺少 PowerShell 時也是如此。重新啟動檔案總管（或更新 Windows）後選單不見時，再執行一次安裝程式即可重新註冊；也可以在 PowerShell 中執行 <code>Add-AppxPackage -Path "$env:LOCALAPPDATA\Programs\Quorvel\quorvel-shell.msix" -ExternalLocation "$env:LOCALAPPDATA\Programs\Quorvel"</code>（安裝在別處時換成那個資料夾），然後在工作管理員中重新啟動「Windows 檔案總管」。</p>]=])
set(HELP_CHECK_MENU [=[檔案總管中檔案的右鍵選單「用 Quorvel 檢查」就是這樣呼叫的。]=])
file(READ ${CMAKE_CURRENT_LIST_DIR}/windows-cli.html HELP_CLI_SYSTEM)
set(HELP_LOG_START [=[從檔案總管的右鍵選單啟動時是所選檔案所在的資料夾；從「開始」選單啟動時是 <code>%LOCALAPPDATA%\Quorvel</code>。]=])
set(HELP_LOG_FALLBACK [=[<code>%LOCALAPPDATA%\Quorvel\trace.log</code>]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS 檔案總管 講述人 %LOCALAPPDATA% PowerShell quorvel-cli.exe C:\\Users)
