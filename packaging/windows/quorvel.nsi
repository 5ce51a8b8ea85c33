; The Windows installer of Quorvel, built by makensis with:
;   -DVERSION=1.2.0.0 -DSTAGE=<folder with the programs, help and texts>
;   -DOUTFILE=<setup.exe> -DPUBLISHER=... -DHOMEPAGE=... -DICON=<quorvel.ico>
;   -DPACKAGE_PUBLISHER=<the Windows 11 menu package's Publisher, NSIS-escaped>;
;   to sign the uninstaller and the installer, -DSIGN=<sign.sh>, and with
;   -DPACKAGE_SIGNED when quorvel-shell.msix is signed too
; Per user without administrator rights by default; for all users with /AllUsers
; when run by an administrator. /S installs and uninstalls silently.
Unicode true
Target amd64-unicode
ManifestSupportedOS Win10
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh
!include StrFunc.nsh
${Using:StrFunc} StrStr

!define PRODUCT "Quorvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
; The Explorer verbs, per user whatever the install mode.
!define FILE_VERBS "Software\Classes\*\shell"
!define FOLDER_VERBS "Software\Classes\Directory\shell"
; The verbs' drop target classes, served by quorvel.exe (ui/win32/VerbServer.h).
!define ENCRYPT_VERB_CLASS "{a0df1114-c7f9-4884-b1ed-319f6c9e1e74}"
!define DECRYPT_VERB_CLASS "{5ea5188b-0646-44c4-830c-a616ef515025}"
; The Windows 11 menu's 检查 drops its selection on this one.
!define CHECK_VERB_CLASS "{3d6f28e5-28a7-4fd8-bc81-57038f6804d7}"
; The Windows 11 menu's package, registered by PowerShell (see RegisterMenuPackage).
!define POWERSHELL "$SYSDIR\WindowsPowerShell\v1.0\powershell.exe"
!define MENU_PACKAGE_NAME "Quorvel"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "${HOMEPAGE}" "%1"'
  !finalize '"${SIGN}" "${HOMEPAGE}" "%1"'
!endif
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; Over an earlier installation, its folder is proposed: an upgrade goes in place.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var AllUsers
; Where the window starts from the Start menu: a folder where its trace.log can be written.
Var LogFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartQuorvel)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartWindow
; The language picked at the start, offered in Windows' own display language
; (silent: that language), is the uninstaller's too.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "Software\${PRODUCT}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
; As Taiwan, Hong Kong and Macao write it.
!insertmacro MUI_LANGUAGE "TradChinese"

LangString StartQuorvel ${LANG_ENGLISH} "Start Quorvel"
LangString StartQuorvel ${LANG_SIMPCHINESE} "启动 Quorvel"
LangString StartQuorvel ${LANG_TRADCHINESE} "啟動 Quorvel"
LangString NeedsAdministrator ${LANG_ENGLISH} "Installing for all users needs administrator rights: run the installer as an administrator."
LangString NeedsAdministrator ${LANG_SIMPCHINESE} "为所有用户安装需要管理员权限：请以管理员身份运行安装程序。"
LangString NeedsAdministrator ${LANG_TRADCHINESE} "為所有使用者安裝需要系統管理員權限：請以系統管理員身分執行安裝程式。"
; The Start menu's shortcut to the help file of the language installed, named in it.
LangString HelpShortcut ${LANG_ENGLISH} "Quorvel Help"
LangString HelpShortcut ${LANG_SIMPCHINESE} "Quorvel 帮助"
LangString HelpShortcut ${LANG_TRADCHINESE} "Quorvel 說明"
LangString HelpFile ${LANG_ENGLISH} "VORNAL_HELP_EN.CHM"
LangString HelpFile ${LANG_SIMPCHINESE} "VORNAL_HELP.CHM"
LangString HelpFile ${LANG_TRADCHINESE} "VORNAL_HELP_TW.CHM"
; The program's own language setting, as its 语言 / Language menu stores it.
LangString ProgramLanguage ${LANG_ENGLISH} "en"
LangString ProgramLanguage ${LANG_SIMPCHINESE} "zh_CN"
LangString ProgramLanguage ${LANG_TRADCHINESE} "zh_TW"
LangString VerbsSection ${LANG_ENGLISH} "Explorer menu: encrypt, decrypt, check with Quorvel"
LangString VerbsSection ${LANG_SIMPCHINESE} "资源管理器菜单：用 Quorvel 加密、解密、检查"
LangString VerbsSection ${LANG_TRADCHINESE} "檔案總管選單：用 Quorvel 加密、解密、檢查"
LangString EncryptVerb ${LANG_ENGLISH} "Encrypt with Quorvel"
LangString EncryptVerb ${LANG_SIMPCHINESE} "用 Quorvel 加密"
LangString EncryptVerb ${LANG_TRADCHINESE} "用 Quorvel 加密"
LangString DecryptVerb ${LANG_ENGLISH} "Decrypt with Quorvel"
LangString DecryptVerb ${LANG_SIMPCHINESE} "用 Quorvel 解密"
LangString DecryptVerb ${LANG_TRADCHINESE} "用 Quorvel 解密"
LangString CheckVerb ${LANG_ENGLISH} "Check with Quorvel"
LangString CheckVerb ${LANG_SIMPCHINESE} "用 Quorvel 检查"
LangString CheckVerb ${LANG_TRADCHINESE} "用 Quorvel 檢查"
LangString ProgramDescription ${LANG_ENGLISH} "The window quorvel.exe, the command-line tool quorvel-cli.exe and the help"
LangString ProgramDescription ${LANG_SIMPCHINESE} "窗口程序 quorvel.exe、命令行工具 quorvel-cli.exe 和帮助"
LangString ProgramDescription ${LANG_TRADCHINESE} "視窗程式 quorvel.exe、命令列工具 quorvel-cli.exe 和說明"
LangString VerbsDescription ${LANG_ENGLISH} "Adds Encrypt with Quorvel and Decrypt with Quorvel to the right-click menu of files and folders in Explorer, and Check with Quorvel to that of files; on Windows 11, Quorvel with all three in the first right-click menu too (this user only)"
LangString VerbsDescription ${LANG_SIMPCHINESE} "在资源管理器中文件和文件夹的右键菜单里加入“用 Quorvel 加密”和“用 Quorvel 解密”，文件的右键菜单里加入“用 Quorvel 检查”；在 Windows 11 上，第一层右键菜单里也加入含这三项的“Quorvel”（仅当前用户）"
LangString VerbsDescription ${LANG_TRADCHINESE} "在檔案總管中檔案和資料夾的右鍵選單裡加入「用 Quorvel 加密」和「用 Quorvel 解密」，檔案的右鍵選單裡加入「用 Quorvel 檢查」；在 Windows 11 上，第一層右鍵選單裡也加入含這三項的「Quorvel」（僅目前使用者）"

; What the install log (install.log in the program's folder) says of the Windows 11 menu.
LangString MenuRegistered ${LANG_ENGLISH} "Windows 11 menu: registered for this user; Quorvel is in Explorer's right-click menu."
LangString MenuRegistered ${LANG_SIMPCHINESE} "Windows 11 菜单：已为当前用户注册；Quorvel 出现在资源管理器的右键菜单中。"
LangString MenuRegistered ${LANG_TRADCHINESE} "Windows 11 選單：已為目前使用者註冊；Quorvel 出現在檔案總管的右鍵選單中。"
LangString MenuNotRegistered ${LANG_ENGLISH} "Windows 11 menu: not registered, so Quorvel is only in the classic menu (Show more options):"
LangString MenuNotRegistered ${LANG_SIMPCHINESE} "Windows 11 菜单：未注册，Quorvel 只在经典菜单（显示更多选项）中："
LangString MenuNotRegistered ${LANG_TRADCHINESE} "Windows 11 選單：未註冊，Quorvel 只在傳統選單（顯示更多選項）中："
LangString MenuUnsigned ${LANG_ENGLISH} "this build is unsigned, and Windows registers only signed packages."
LangString MenuUnsigned ${LANG_SIMPCHINESE} "这个版本没有签名，Windows 只注册有签名的包。"
LangString MenuUnsigned ${LANG_TRADCHINESE} "這個版本沒有簽章，Windows 只註冊有簽章的套件。"
LangString MenuOldWindows ${LANG_ENGLISH} "this Windows is older than Windows 10 version 2004."
LangString MenuOldWindows ${LANG_SIMPCHINESE} "这个 Windows 早于 Windows 10 2004 版。"
LangString MenuOldWindows ${LANG_TRADCHINESE} "這個 Windows 早於 Windows 10 2004 版。"
LangString MenuNoPowerShell ${LANG_ENGLISH} "Windows PowerShell, which registers the package, is missing."
LangString MenuNoPowerShell ${LANG_SIMPCHINESE} "缺少注册该包所用的 Windows PowerShell。"
LangString MenuNoPowerShell ${LANG_TRADCHINESE} "缺少註冊該套件所用的 Windows PowerShell。"
LangString MenuRefused ${LANG_ENGLISH} "PowerShell could not register the package (a policy, app installs turned off, or no package support in this Windows). It said:"
LangString MenuRefused ${LANG_SIMPCHINESE} "PowerShell 未能注册该包（策略限制、禁止安装应用，或这个 Windows 不支持应用包）。它的输出："
LangString MenuRefused ${LANG_TRADCHINESE} "PowerShell 未能註冊該套件（原則限制、禁止安裝應用程式，或這個 Windows 不支援應用程式套件）。它的輸出："

!macro WriteUninstallEntries ROOT
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe,0"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "$(NeedsAdministrator)" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
    SetShellVarContext all
    SetRegView 64
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    SetRegView default
    ${If} $1 == ""
      StrCpy $1 "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
    StrCpy $INSTDIR $1
  ${EndIf}
FunctionEnd

; As the Start menu's shortcut starts it: in the folder kept for its trace log, so
; nothing of it lands in (or holds on to) the program's folder.
Function StartWindow
  SetShellVarContext current
  SetOutPath "$LOCALAPPDATA\${PRODUCT}"
  Exec '"$INSTDIR\quorvel.exe"'
  SetOutPath "$INSTDIR"
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${EndIf}
FunctionEnd

; The earlier installation's folder, read from its uninstall entry; empty when none.
!macro ReadInstalledFolder VAR
  ${If} $AllUsers = 1
    SetRegView 64
    ReadRegStr ${VAR} HKLM "${UNINSTALL_KEY}" "InstallLocation"
    SetRegView default
  ${Else}
    ReadRegStr ${VAR} HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
!macroend

; Every running Quorvel window is asked to close, as its 退出 does (a batch stops,
; its file left as it was), so its files and folder can go.
!macro CloseRunningWindows UN
Function ${UN}CloseRunningWindows
  StrCpy $2 0
  ${Do}
    FindWindow $0 "TfrmMain"
    ${If} $0 = 0
    ${OrIf} $2 >= 50
      ${Break}
    ${EndIf}
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    Sleep 200
    IntOp $2 $2 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro CloseRunningWindows ""
!insertmacro CloseRunningWindows "un."

Section "Quorvel" SectionProgram
  SectionIn RO
  Call CloseRunningWindows
  ; Installed before into another folder the user has now left: that copy goes
  ; first, or it would stay behind, orphaned.
  !insertmacro ReadInstalledFolder $0
  ${If} $0 != ""
  ${AndIf} $0 != "$INSTDIR"
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${STAGE}\quorvel.exe"
  File "${STAGE}\quorvel-cli.exe"
  File "${STAGE}\VORNAL_HELP.CHM"
  File "${STAGE}\VORNAL_HELP_EN.CHM"
  File "${STAGE}\VORNAL_HELP_TW.CHM"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\quorvel-shell.dll"
  File "${STAGE}\quorvel-shell.msix"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${If} $AllUsers = 1
    ; Each user's own local folder, expanded when the shortcut starts.
    StrCpy $LogFolder "%LOCALAPPDATA%"
  ${Else}
    StrCpy $LogFolder "$LOCALAPPDATA\${PRODUCT}"
    CreateDirectory "$LogFolder"
  ${EndIf}
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  ; A shortcut starts in $OUTDIR.
  StrCpy $OUTDIR "$LogFolder"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Quorvel.lnk" "$INSTDIR\quorvel.exe" "" "$INSTDIR\quorvel.exe" 0
  StrCpy $OUTDIR "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\$(HelpShortcut).lnk" "$INSTDIR\$(HelpFile)"

  ; The language the user picked becomes the program's, unless they chose one in
  ; its menu before; a silent install picked nothing, so the program follows Windows.
  ${IfNot} ${Silent}
    ClearErrors
    ReadRegStr $0 HKCU "Software\${PRODUCT}" "language"
    ${If} ${Errors}
      WriteRegStr HKCU "Software\${PRODUCT}" "language" "$(ProgramLanguage)"
    ${EndIf}
  ${EndIf}

  ; The entry of Apps & features, with the size in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  ${If} $AllUsers = 1
    SetRegView 64
    !insertmacro WriteUninstallEntries HKLM
  ${Else}
    !insertmacro WriteUninstallEntries HKCU
  ${EndIf}
SectionEnd

; MODEL "Player": one start per selected item, however many, as the running window
; takes them all; "Single": offered for one item only, as each start shows a message.
!macro WriteVerb KEY NAME TEXT WORD MODEL
  WriteRegStr HKCU "${KEY}\${NAME}" "" "${TEXT}"
  WriteRegStr HKCU "${KEY}\${NAME}" "Icon" '"$INSTDIR\quorvel.exe",0'
  WriteRegStr HKCU "${KEY}\${NAME}" "MultiSelectModel" "${MODEL}"
  WriteRegStr HKCU "${KEY}\${NAME}\command" "" '"$INSTDIR\quorvel.exe" ${WORD} "%1"'
!macroend

; The whole selection at once: Explorer starts a command verb once per item, in
; no order, but gives a verb's drop target every item in one call, in its order.
; COM starts quorvel.exe -Embedding for the class; the command stays for a shell
; that uses no drop target.
!macro WriteVerbClass ROOT CLASS
  WriteRegStr ${ROOT} "Software\Classes\CLSID\${CLASS}" "" "${PRODUCT}"
  WriteRegStr ${ROOT} "Software\Classes\CLSID\${CLASS}\LocalServer32" "" '"$INSTDIR\quorvel.exe"'
!macroend

Function WriteSelectionVerbs
  ${If} $AllUsers = 1
    SetRegView 64
    !insertmacro WriteVerbClass HKLM ${ENCRYPT_VERB_CLASS}
    !insertmacro WriteVerbClass HKLM ${DECRYPT_VERB_CLASS}
    !insertmacro WriteVerbClass HKLM ${CHECK_VERB_CLASS}
    SetRegView default
  ${Else}
    !insertmacro WriteVerbClass HKCU ${ENCRYPT_VERB_CLASS}
    !insertmacro WriteVerbClass HKCU ${DECRYPT_VERB_CLASS}
    !insertmacro WriteVerbClass HKCU ${CHECK_VERB_CLASS}
  ${EndIf}
  WriteRegStr HKCU "${FILE_VERBS}\Quorvel.Encrypt\DropTarget" "Clsid" "${ENCRYPT_VERB_CLASS}"
  WriteRegStr HKCU "${FILE_VERBS}\Quorvel.Decrypt\DropTarget" "Clsid" "${DECRYPT_VERB_CLASS}"
  WriteRegStr HKCU "${FOLDER_VERBS}\Quorvel.Encrypt\DropTarget" "Clsid" "${ENCRYPT_VERB_CLASS}"
  WriteRegStr HKCU "${FOLDER_VERBS}\Quorvel.Decrypt\DropTarget" "Clsid" "${DECRYPT_VERB_CLASS}"
FunctionEnd

; Only the classes this copy registered: another installation's stay.
!macro RemoveVerbClass ROOT CLASS
  ReadRegStr $0 ${ROOT} "Software\Classes\CLSID\${CLASS}\LocalServer32" ""
  ${If} $0 == '"$INSTDIR\quorvel.exe"'
    DeleteRegKey ${ROOT} "Software\Classes\CLSID\${CLASS}"
  ${EndIf}
!macroend

Function un.RemoveSelectionVerbs
  !insertmacro RemoveVerbClass HKCU ${ENCRYPT_VERB_CLASS}
  !insertmacro RemoveVerbClass HKCU ${DECRYPT_VERB_CLASS}
  !insertmacro RemoveVerbClass HKCU ${CHECK_VERB_CLASS}
  SetRegView 64
  !insertmacro RemoveVerbClass HKLM ${ENCRYPT_VERB_CLASS}
  !insertmacro RemoveVerbClass HKLM ${DECRYPT_VERB_CLASS}
  !insertmacro RemoveVerbClass HKLM ${CHECK_VERB_CLASS}
  SetRegView default
FunctionEnd

; The Windows 11 menu: the identity package quorvel-shell.msix registered for the
; installing user with the program's folder as its external location, through
; PowerShell's Add-AppxPackage. The package, the folder and the publisher reach
; PowerShell in environment variables, never inside its command, so no folder name
; can change what the command does. Any earlier registration (this folder or
; another) goes first, so an upgrade re-points it. Where it cannot be registered,
; the install goes on with the classic verbs and install.log says why.
!macro MenuPackageEnvironment
  StrCpy $R0 "$INSTDIR\quorvel-shell.msix"
  StrCpy $R1 "$INSTDIR"
  StrCpy $R2 "${PACKAGE_PUBLISHER}"
  System::Call 'kernel32::SetEnvironmentVariableW(w "QUORVEL_PACKAGE", w R0)'
  System::Call 'kernel32::SetEnvironmentVariableW(w "QUORVEL_FOLDER", w R1)'
  System::Call 'kernel32::SetEnvironmentVariableW(w "QUORVEL_PUBLISHER", w R2)'
!macroend
!define REMOVE_MENU_PACKAGE "Get-AppxPackage -Name ${MENU_PACKAGE_NAME} -Publisher $$env:QUORVEL_PUBLISHER | Remove-AppxPackage"
; Printed only once Add-AppxPackage succeeded: a PowerShell that does nothing
; (Wine's stands in for it) and ends with 0 registers nothing.
!define MENU_PACKAGE_ADDED "Quorvel menu package registered"

; Appends a line to install.log (UTF-16, for Notepad) and to the details shown.
Function WriteInstallLog
  Exch $0
  Push $1
  Push $2
  DetailPrint "$0"
  ClearErrors
  FileOpen $1 "$INSTDIR\install.log" a
  ${IfNot} ${Errors}
    FileSeek $1 0 END $2
    ${If} $2 = 0
      FileWriteWord $1 0xFEFF
    ${EndIf}
    FileWriteUTF16LE $1 "$0$\r$\n"
    FileClose $1
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macro InstallLog TEXT
  Push "${TEXT}"
  Call WriteInstallLog
!macroend

; The reason why not, or empty when PowerShell can be asked at all.
!macro MenuPackageObstacle VAR
  StrCpy ${VAR} ""
  !ifndef PACKAGE_SIGNED
    StrCpy ${VAR} "$(MenuUnsigned)"
  !endif
  ${If} ${VAR} == ""
    ; Windows 10 2004 (build 19041) is the first to take an external location.
    ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion" "CurrentBuildNumber"
    ${If} $0 < 19041
      StrCpy ${VAR} "$(MenuOldWindows)"
    ${ElseIfNot} ${FileExists} "${POWERSHELL}"
      StrCpy ${VAR} "$(MenuNoPowerShell)"
    ${EndIf}
  ${EndIf}
!macroend

Function RegisterMenuPackage
  Delete "$INSTDIR\install.log"
  !insertmacro MenuPackageObstacle $3
  ${If} $3 != ""
    !insertmacro InstallLog "$(MenuNotRegistered) $3"
    Return
  ${EndIf}
  !insertmacro MenuPackageEnvironment
  nsExec::ExecToStack '"${POWERSHELL}" -NoProfile -NonInteractive -Command "$$ErrorActionPreference = $\'Stop$\'; ${REMOVE_MENU_PACKAGE}; Add-AppxPackage -Path $$env:QUORVEL_PACKAGE -ExternalLocation $$env:QUORVEL_FOLDER; Write-Output $\'${MENU_PACKAGE_ADDED}$\'"'
  Pop $0
  Pop $1
  ${StrStr} $2 "$1" "${MENU_PACKAGE_ADDED}"
  ${If} $0 == 0
  ${AndIf} $2 != ""
    WriteRegDWORD HKCU "Software\${PRODUCT}" "MenuPackage" 1
    !insertmacro InstallLog "$(MenuRegistered)"
  ${Else}
    !insertmacro InstallLog "$(MenuNotRegistered) $(MenuRefused)"
    !insertmacro InstallLog "$1"
  ${EndIf}
FunctionEnd

; Only when this user's install registered it: PowerShell is slow to start.
Function un.UnregisterMenuPackage
  ReadRegDWORD $0 HKCU "Software\${PRODUCT}" "MenuPackage"
  ${If} $0 = 1
  ${AndIf} ${FileExists} "${POWERSHELL}"
    !insertmacro MenuPackageEnvironment
    nsExec::ExecToStack '"${POWERSHELL}" -NoProfile -NonInteractive -Command "${REMOVE_MENU_PACKAGE}"'
    Pop $0
    Pop $1
  ${EndIf}
FunctionEnd

Section "$(VerbsSection)" SectionVerbs
  !insertmacro WriteVerb "${FILE_VERBS}" "Quorvel.Encrypt" "$(EncryptVerb)" ENCRYPT Player
  !insertmacro WriteVerb "${FILE_VERBS}" "Quorvel.Decrypt" "$(DecryptVerb)" DECRYPT Player
  !insertmacro WriteVerb "${FILE_VERBS}" "Quorvel.Check" "$(CheckVerb)" --check Single
  !insertmacro WriteVerb "${FOLDER_VERBS}" "Quorvel.Encrypt" "$(EncryptVerb)" ENCRYPT Player
  !insertmacro WriteVerb "${FOLDER_VERBS}" "Quorvel.Decrypt" "$(DecryptVerb)" DECRYPT Player
  Call WriteSelectionVerbs
  Call RegisterMenuPackage
  ; Keep the uninstaller's note of what to remove.
  WriteRegDWORD HKCU "Software\${PRODUCT}" "ExplorerVerbs" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(ProgramDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionVerbs} "$(VerbsDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
  ; Installed for all users: its shortcuts are the machine's.
  ${If} "$INSTDIR" == "$PROGRAMFILES64\${PRODUCT}"
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningWindows
  ; Before the files go, so no registration names a folder that is gone.
  Call un.UnregisterMenuPackage
  ; An older version's window, started by its Finish page, kept its log here.
  Delete "$INSTDIR\trace.log"
  Delete "$INSTDIR\quorvel.exe"
  Delete "$INSTDIR\quorvel-cli.exe"
  Delete "$INSTDIR\VORNAL_HELP.CHM"
  Delete "$INSTDIR\VORNAL_HELP_EN.CHM"
  Delete "$INSTDIR\VORNAL_HELP_TW.CHM"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\quorvel-shell.dll"
  Delete "$INSTDIR\quorvel-shell.msix"
  Delete "$INSTDIR\install.log"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\Quorvel.lnk"
  ; Named in the language it was installed in.
  Delete "$SMPROGRAMS\${PRODUCT}\Quorvel Help.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Quorvel 帮助.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; The per-user start folder and the trace log the window kept there.
  SetShellVarContext current
  Delete "$LOCALAPPDATA\${PRODUCT}\trace.log"
  RMDir "$LOCALAPPDATA\${PRODUCT}"
  DeleteRegKey HKCU "${FILE_VERBS}\Quorvel.Encrypt"
  DeleteRegKey HKCU "${FILE_VERBS}\Quorvel.Decrypt"
  DeleteRegKey HKCU "${FILE_VERBS}\Quorvel.Check"
  DeleteRegKey HKCU "${FOLDER_VERBS}\Quorvel.Encrypt"
  DeleteRegKey HKCU "${FOLDER_VERBS}\Quorvel.Decrypt"
  Call un.RemoveSelectionVerbs
  DeleteRegKey HKCU "Software\${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
