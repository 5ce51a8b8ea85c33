# The Chinese pages' words for the Linux help file: the desktop's file manager and
# trash, Orca, xdg-open and the XDG folders. windows.cmake sets the same names.
set(HELP_FILE_MANAGER [=[檔案管理器]=])
set(HELP_VIEWER [=[用系統中為 .chm 檔案設定的檢視程式顯示，例如 xCHM。無法開啟時（例如沒有安裝 xdg-open，或沒有能顯示 .chm 檔案的程式）]=])
# After 例如: a space before a Latin name, as the pages write it.
set(HELP_SCREEN_READER [=[ Orca]=])
set(HELP_HOME [=[/home/li/]=])
set(HELP_SEP [=[/]=])
set(HELP_NO_SUCH_FILE [=[No such file or directory]=])
set(HELP_DOT_FILE [=[.bashrc]=])
set(HELP_TRASH [=[桌面的垃圾桶]=])
set(HELP_TRASH_PLACES [=[桌面的垃圾桶 <code>~/.local/share/Trash</code>，其他檔案系統或掛載點（包括繫結掛載）上是它頂層目錄的 <code>.Trash-使用者號</code>]=])
set(HELP_TRASH_FOLDERS [=[垃圾桶的資料夾（主目錄的垃圾桶，以及掛載點頂層的 <code>.Trash</code> 和 <code>.Trash-使用者號</code>）]=])
set(HELP_TRASHED_FIELD [=[它在垃圾桶中的路徑]=])
set(HELP_WINDOW_START [=[<li>沒有可以顯示視窗的圖形介面時（例如透過 SSH 登入的終端），程式在標準錯誤上用一行說明原因並以狀態 1 退出；這時請使用下面的 <code>quorvel-cli</code>。</li>
</ul>
<p>視窗所用的 Qt 不從命令列讀取設定，需要時用環境變數指定：</p>
<table>
<tr><th>環境變數</th><th>作用</th></tr>
<tr><td><code>QT_QPA_PLATFORM</code></td><td>顯示平臺，例如 <code>xcb</code>（X11）、<code>wayland</code>、<code>offscreen</code>。</td></tr>
<tr><td><code>QT_STYLE_OVERRIDE</code></td><td>控制元件風格，例如 <code>Fusion</code>，或安裝 adwaita-qt6 後的 <code>Adwaita-Dark</code>（深色）。視窗在任何風格下都保持自己的淺色背景和清晰的文字。</td></tr>
<tr><td><code>QT_SCALE_FACTOR</code></td><td>整體縮放，例如 <code>1.5</code> 使視窗和文字放大到 1.5 倍。</td></tr>
</table>
<pre>QT_STYLE_OVERRIDE=Adwaita-Dark QT_SCALE_FACTOR=1.5 quorvel ENCRYPT 報告.doc</pre>]=])
set(HELP_OPEN_WITH [=[<p>在檔案管理器中用 Quorvel 開啟檔案時，這些檔案以「解密」加入清單。</p>
<p>在檔案管理器中選中檔案或資料夾，用右鍵選單中 Quorvel 的選單項時，整個選擇一次交給一個 Quorvel 視窗，按檔案管理器中的順序加入清單：「加密」「解密」把所選的檔案（資料夾中的所有一般檔案）以這個操作列入，仍然要按「開始」才處理；「檢查」只對檔案提供，在訊息方塊中顯示檢查結果。選單項的名稱跟隨桌面的語言（簡體中文、繁體中文或英文）。</p>
<table>
<tr><th>檔案管理器（桌面）</th><th>需要安裝</th><th>右鍵選單中</th></tr>
<tr><td>GNOME 檔案 Nautilus（GNOME）</td><td>python3-nautilus，然後執行 <code>nautilus -q</code> 重新啟動它</td><td>子選單 Quorvel：加密、解密、檢查</td></tr>
<tr><td>Thunar（Xfce）</td><td>thunarx-python，然後執行 <code>thunar -q</code> 重新啟動它</td><td>子選單 Quorvel：加密、解密、檢查</td></tr>
<tr><td>Dolphin（KDE Plasma）</td><td>不需要</td><td>子選單 Quorvel：加密、解密、檢查</td></tr>
<tr><td>Nemo（Cinnamon）</td><td>不需要</td><td>用 Quorvel 加密、用 Quorvel 解密、用 Quorvel 檢查</td></tr>
<tr><td>Caja（MATE）</td><td>caja-actions</td><td>與 Nemo 相同</td></tr>
<tr><td>PCManFM、PCManFM-Qt（LXDE、LXQt）</td><td>不需要</td><td>與 Nemo 相同</td></tr>
<tr><td>深度檔案管理器（deepin、統信 UOS）</td><td>它的 OEM 選單擴充套件支援</td><td>子選單 Quorvel：加密、解密；以及用 Quorvel 檢查（選中多項時，其中有資料夾也會出現，資料夾顯示為「是資料夾,不是檔案」）</td></tr>
</table>
<p>檔案管理器在啟動時讀取這些選單項：安裝後請關閉並重新開啟它。GNOME 檔案、Thunar、Dolphin 和 Caja、PCManFM 只對本地檔案提供這些選單項，沒有本地路徑的位置（沒有掛載的網路位置）沒有。</p>]=])
set(HELP_CHECK_MENU [=[檔案管理器中受保護檔案的右鍵選單「檢查」和檔案的「檢查」或「用 Quorvel 檢查」就是這樣呼叫的。]=])
set(HELP_CLI_SYSTEM "")
set(HELP_LOG_START [=[從終端啟動時就是終端的目前目錄；從桌面選單啟動時通常是你的主目錄。]=])
set(HELP_LOG_FALLBACK [=[<code>$XDG_STATE_HOME/quorvel/trace.log</code>（沒有設定 <code>XDG_STATE_HOME</code> 時是 <code>~/.local/state/quorvel/trace.log</code>）]=])
# What only this system's pages say; the other system's pages must not.
set(HELP_ONLY_WORDS xdg-open .bashrc xCHM Orca 檔案管理器 桌面的垃圾桶 XDG_STATE_HOME /home/ Qt Nautilus Thunar Dolphin Nemo)
