#include "ui/win32/Main.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "engine/FileFormat.h"
#include "engine/ProgressMessages.h"
#include "platform/Executable.h"
#include "platform/File.h"
#include "platform/windows/Utf16.h"
#include "resources/ResourceIds.h"
#include "ui/win32/About.h"
#include "ui/win32/ControlIds.h"
#include "ui/win32/ControlName.h"
#include "ui/win32/Layout.h"
#include "ui/win32/WindowBatch.h"
#include "ui/win32/WindowFont.h"
#include "ui/win32/WindowLook.h"
#include "worker/FolderWalk.h"

namespace {

constexpr char OPERATION_ENCRYPT[] = "加密";
constexpr char OPERATION_DECRYPT[] = "解密";
constexpr char STATUS_WAITING[] = "等待";
constexpr char STATUS_STARTED[] = "开始...";
constexpr wchar_t kHelpFile[] = L"VORNAL_HELP.CHM";

enum Column { kPathColumn = 0, kOperationColumn = 1, kStatusColumn = 2 };
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayId = 1;
// Steps of a bar; the counts behind it are 64-bit.
constexpr int kBarSteps = 10000;

std::wstring Wide(const char* text) {
    return platform::Widen(text);
}

// The files OpenDlg returns: one full path, or a folder followed by names.
std::vector<std::string> SelectedFiles(const wchar_t* buffer) {
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer; *part != L'\0'; part += wcslen(part) + 1) {
        parts.emplace_back(part);
    }
    std::vector<std::string> files;
    if (parts.size() == 1) {
        files.push_back(platform::Narrow(parts.front()));
        return files;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::wstring folder = parts.front();
        if (!folder.empty() && folder.back() != L'\\') {
            folder += L'\\';
        }
        files.push_back(platform::Narrow(folder + parts[i]));
    }
    return files;
}

std::vector<std::string> ShowOpenDialog(HWND owner) {
    std::vector<wchar_t> buffer(64 * 1024, L'\0');
    OPENFILENAMEW OpenDlg{};
    OpenDlg.lStructSize = sizeof OpenDlg;
    OpenDlg.hwndOwner = owner;
    OpenDlg.lpstrFile = buffer.data();
    OpenDlg.nMaxFile = static_cast<DWORD>(buffer.size());
    OpenDlg.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameW(&OpenDlg)) {
        return {};
    }
    return SelectedFiles(buffer.data());
}

DWORD OpenThroughShell(HWND owner, const std::wstring& verb, const std::wstring& file,
                       const std::wstring& parameters, const std::wstring& directory) {
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    // The window says what went wrong itself.
    open.fMask = SEE_MASK_FLAG_NO_UI;
    open.hwnd = owner;
    open.lpVerb = verb.c_str();
    open.lpFile = file.c_str();
    open.lpParameters = parameters.c_str();
    open.lpDirectory = directory.c_str();
    open.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&open) ? 0 : GetLastError();
}

std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length > 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                               result.back() == L' ' || result.back() == L'.')) {
        result.pop_back();
    }
    return result.empty() ? L"错误 " + std::to_wstring(error) : result;
}

}  // namespace

TfrmMain::TfrmMain(HINSTANCE instance, const std::vector<std::string>& commandLine) {
    ChooseFiles = ShowOpenDialog;
    ShellOpen = OpenThroughShell;
    ShowMessage = [](HWND owner, const std::wstring& text, UINT icon) {
        MessageBoxW(owner, text.c_str(), L"Quorvel", MB_OK | icon);
    };
    const int iconSize = GetSystemMetrics(SM_CXICON);
    icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(QUORVEL_ICON_ID), IMAGE_ICON,
                                          iconSize, iconSize, LR_DEFAULTCOLOR));
    const int smallSize = GetSystemMetrics(SM_CXSMICON);
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(QUORVEL_ICON_ID),
                                               IMAGE_ICON, smallSize, smallSize, LR_DEFAULTCOLOR));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!GetClassInfoExW(instance, kMainWindowClass, &windowClass)) {
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = icon_;
        windowClass.hIconSm = smallIcon_;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassExW(&windowClass);
    }
    background_ = CreateSolidBrush(win32::kBackground);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    CreateWindowExW(0, kMainWindowClass, L"Quorvel", win32::kWindowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
    win32::SetControlName(window_, L"frmMain");
    BuildControls();
    BuildMenu();
    Layout(static_cast<int>(GetDpiForWindow(window_)));
    BuildTrayIcon();
    PublishSettings();
    FormCreate(commandLine);
}

TfrmMain::~TfrmMain() {
    // Normally the batch has ended before the window goes; if not, the worker's own
    // destructor stops and joins it here, before the window it posts to is gone.
    worker_.reset();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (keys_ != nullptr) {
        DestroyAcceleratorTable(keys_);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(background_)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
    for (HICON icon : {icon_, smallIcon_}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

void TfrmMain::BuildControls() {
    const auto make = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                             const wchar_t* name, DWORD extended = 0) {
        HWND control = CreateWindowExW(
            extended, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        win32::SetControlName(control, name);
        return control;
    };
    // Created in the order Tab walks them: the left options, the right ones, the
    // list, then the bottom row from left to right. Group boxes and labels come
    // first and take no focus.
    RzGroupBox1 = make(WC_BUTTONW, L"", BS_GROUPBOX, 0, L"RzGroupBox1");
    RzGroupBox2 = make(WC_BUTTONW, L"操作", BS_GROUPBOX, 0, L"RzGroupBox2");
    RzGroupBox3 = make(WC_BUTTONW, L"加密等级", BS_GROUPBOX, 0, L"RzGroupBox3");
    RzGroupBox4 = make(WC_BUTTONW, L"密码识别", BS_GROUPBOX, 0, L"RzGroupBox4");
    make(WC_STATICW, L"低", SS_LEFT, 0, L"RzLabel3");
    make(WC_STATICW, L"高", SS_LEFT, 0, L"RzLabel4");
    // The arrow keys move between the two in their group.
    B_lock =
        make(WC_BUTTONW, L"加密", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kB_lock, L"B_lock");
    b_unlock = make(WC_BUTTONW, L"解密", BS_AUTORADIOBUTTON, kb_unlock, L"b_unlock");
    SendMessageW(B_lock, BM_SETCHECK, BST_CHECKED, 0);
    // Not drawn by a track bar: the name screen readers give it.
    b_grade = make(TRACKBAR_CLASSW, L"加密等级",
                   TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_TOOLTIPS | TBS_FIXEDLENGTH |
                       WS_GROUP | WS_TABSTOP,
                   kb_grade, L"b_grade");
    SendMessageW(b_grade, TBM_SETRANGE, FALSE, MAKELPARAM(MIN_GRADE, MAX_GRADE));
    SendMessageW(b_grade, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(b_grade, TBM_SETPOS, TRUE, 9);
    b_pwd = make(WC_BUTTONW, L"启用", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, kb_pwd, L"b_pwd");
    E_pwd = make(WC_EDITW, L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kE_pwd,
                 L"E_pwd");
    SendMessageW(E_pwd, EM_SETPASSWORDCHAR, L'*', 0);
    EnableWindow(E_pwd, FALSE);
    PB_single = make(PROGRESS_CLASSW, L"当前文件", 0, kPB_single, L"PB_single");
    PB_total = make(PROGRESS_CLASSW, L"全部文件", 0, kPB_total, L"PB_total");
    for (HWND bar : {PB_single, PB_total}) {
        SendMessageW(bar, PBM_SETRANGE32, 0, kBarSteps);
    }
    L_filelist =
        make(WC_LISTVIEWW, L"文件列表", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
             kL_filelist, L"L_filelist");
    ListView_SetExtendedListViewStyle(L_filelist,
                                      LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    const wchar_t* headers[] = {L"文件名", L"操作", L"摘要"};
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_SUBITEM;
        header.pszText = const_cast<wchar_t*>(headers[column]);
        header.iSubItem = column;
        ListView_InsertColumn(L_filelist, column, &header);
    }
    b_replace =
        make(WC_BUTTONW, L"替换原文件", BS_AUTOCHECKBOX | WS_TABSTOP, kb_replace, L"b_replace");
    b_chose = make(WC_BUTTONW, L"选择文件", BS_PUSHBUTTON | WS_TABSTOP, kb_chose, L"b_chose");
    b_start = make(WC_BUTTONW, L"开始", BS_PUSHBUTTON | WS_TABSTOP, kb_start, L"b_start");
    b_exit = make(WC_BUTTONW, L"离开", BS_PUSHBUTTON | WS_TABSTOP, kb_exit, L"b_exit");
    // A drop on the list reaches the window; the list itself does not take files.
    DragAcceptFiles(window_, TRUE);
}

void TfrmMain::BuildMenu() {
    MainMenu1 = CreateMenu();
    HMENU tools = CreatePopupMenu();
    AppendMenuW(tools, MF_STRING, kN2, L"帮助\tF1");
    AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(tools, MF_STRING, kN7, L"关于...");
    AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(tools, MF_STRING, kN9, L"退出");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"辅助功能");
    SetMenu(window_, MainMenu1);
    ACCEL help{FVIRTKEY, VK_F1, kN2};
    keys_ = CreateAcceleratorTableW(&help, 1);
}

void TfrmMain::Layout(int dpi) {
    for (const win32::Place& place : win32::MainWindowPlaces()) {
        const RECT rect = win32::ClientRectOf(win32::MainWindowPlaces(), place.Name, dpi);
        SetWindowPos(win32::FindControl(window_, place.Name), nullptr, rect.left, rect.top,
                     rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int widths[] = {180, 60, 151};
    for (int column = 0; column < 3; ++column) {
        ListView_SetColumnWidth(L_filelist, column, win32::Scaled(widths[column], dpi));
    }
    SendMessageW(b_grade, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(win32::Scaled(14, dpi)), 0);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = win32::CreateUiFont(12, dpi);
    win32::SetFontOnChildren(window_, font_);
    win32::FitClientArea(window_, win32::kMainClientSize, dpi);
}

void TfrmMain::BuildTrayIcon() {
    ShowTrayIcon();
}

// Again after Explorer restarts, which forgets every icon.
void TfrmMain::ShowTrayIcon() {
    NOTIFYICONDATAW TrayIcon1{};
    TrayIcon1.cbSize = sizeof TrayIcon1;
    TrayIcon1.hWnd = window_;
    TrayIcon1.uID = kTrayId;
    TrayIcon1.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    TrayIcon1.uCallbackMessage = kTrayMessage;
    TrayIcon1.hIcon = smallIcon_;
    lstrcpynW(TrayIcon1.szTip, L"E", ARRAYSIZE(TrayIcon1.szTip));
    trayShown_ = Shell_NotifyIconW(NIM_ADD, &TrayIcon1) != FALSE;
}

void TfrmMain::FormCreate(const std::vector<std::string>& commandLine) {
    MainWindowHandle.store(reinterpret_cast<platform::WindowHandle>(window_));
    TakeCommandLine(commandLine);
}

// Fewer than two words add nothing; any first word other than ENCRYPT means decrypt.
bool TfrmMain::TakeCommandLine(const std::vector<std::string>& commandLine) {
    if (commandLine.size() < 2) {
        return false;
    }
    const BatchOperation operation =
        commandLine[0] == "ENCRYPT" ? BatchOperation::Encrypt : BatchOperation::Decrypt;
    AddFiles({commandLine.begin() + 1, commandLine.end()}, operation);
    return true;
}

bool TfrmMain::BatchRunning() const {
    return worker_ != nullptr;
}

bool TfrmMain::TakeDialogKey(MSG& message) {
    if (window_ == nullptr) {
        return false;
    }
    if (TranslateAcceleratorW(window_, keys_, &message)) {
        return true;
    }
    if (frmAbout != nullptr && frmAbout->TakeDialogKey(message)) {
        return true;
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

void TfrmMain::b_choseClick() {
    std::vector<std::string> files = ChooseFiles(window_);
    if (!files.empty()) {
        AddFiles(std::move(files), SendMessageW(B_lock, BM_GETCHECK, 0, 0) == BST_CHECKED
                                       ? BatchOperation::Encrypt
                                       : BatchOperation::Decrypt);
    }
}

// Folders stand for the regular files under them, from the command line, the
// chooser and a drop alike.
void TfrmMain::AddFiles(std::vector<std::string> paths, BatchOperation operation) {
    CleanList();
    const ExpandedFiles expanded = ExpandFolders(std::move(paths));
    for (const std::string& file : expanded.Files) {
        AddItem(file, operation);
    }
    std::wstring unreadable;
    for (const UnreadableFolder& folder : expanded.Unreadable) {
        unreadable += L"\n" + platform::Widen(folder.Path) + L"：" +
                      platform::Widen(platform::ErrorText(folder.Error));
    }
    if (!unreadable.empty()) {
        ShowMessage(window_, L"以下文件夹无法读取，其中的文件没有加入列表：" + unreadable,
                    MB_ICONWARNING);
    }
}

// Only items still waiting stay, in their order.
void TfrmMain::CleanList() {
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
        if (!items_[static_cast<std::size_t>(i)].Waiting) {
            items_.erase(items_.begin() + i);
            ListView_DeleteItem(L_filelist, i);
        }
    }
}

void TfrmMain::AddItem(const std::string& path, BatchOperation operation) {
    const int index = static_cast<int>(items_.size());
    items_.push_back({path, operation, true});
    std::wstring caption = platform::Widen(path);
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = index;
    row.pszText = caption.data();
    ListView_InsertItem(L_filelist, &row);
    std::wstring operationText =
        Wide(operation == BatchOperation::Encrypt ? OPERATION_ENCRYPT : OPERATION_DECRYPT);
    ListView_SetItemText(L_filelist, index, kOperationColumn, operationText.data());
    SetStatus(index, STATUS_WAITING);
}

void TfrmMain::SetStatus(int index, const std::string& text) {
    std::wstring status = platform::Widen(text);
    ListView_SetItemText(L_filelist, index, kStatusColumn, status.data());
}

void TfrmMain::PublishSettings() {
    BatchSettings settings;
    settings.Grade = static_cast<int>(SendMessageW(b_grade, TBM_GETPOS, 0, 0));
    settings.Replace = SendMessageW(b_replace, BM_GETCHECK, 0, 0) == BST_CHECKED;
    settings.UsePassword = SendMessageW(b_pwd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (settings.UsePassword) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(E_pwd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(E_pwd, text.data(), static_cast<int>(text.size()))));
        settings.Password = platform::Narrow(text);
    }
    if (worker_) {
        worker_->SetSettings(settings);
    }
}

// A key that would make the password unfit for the header is taken back, and the
// field says why.
void TfrmMain::CheckPassword() {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(E_pwd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(E_pwd, text.data(), static_cast<int>(text.size()))));
    std::string bytes;
    const PasswordFault fault = HeaderPassword(platform::Narrow(text), bytes);
    if (fault != PasswordFault::TooLong && fault != PasswordFault::NotCp936) {
        lastPassword_ = text;
        PublishSettings();
        return;
    }
    SetWindowTextW(E_pwd, lastPassword_.c_str());
    const int end = static_cast<int>(lastPassword_.size());
    SendMessageW(E_pwd, EM_SETSEL, static_cast<WPARAM>(end), end);
    MessageBeep(MB_ICONWARNING);
    EDITBALLOONTIP tip{};
    tip.cbStruct = sizeof tip;
    tip.pszTitle = L"密码";
    tip.pszText = fault == PasswordFault::TooLong
                      ? L"密码最多 20 字节（GBK 编码，一个汉字占 2 字节），不能再输入。"
                      : L"这个字符不在 GBK 字符集中，不能用在密码里。";
    tip.ttiIcon = TTI_WARNING;
    SendMessageW(E_pwd, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TfrmMain::b_startClick() {
    // Disabling the focused button would leave the focus nowhere: the list holds it.
    if (GetFocus() == b_start || GetFocus() == b_chose) {
        SetFocus(L_filelist);
    }
    EnableWindow(b_chose, FALSE);
    EnableWindow(b_start, FALSE);
    std::vector<BatchItem> batch;
    for (const Item& item : items_) {
        batch.push_back({item.Path, item.Operation});
    }
    BatchSettings settings;
    worker_ = std::make_unique<WindowBatch>(reinterpret_cast<platform::WindowHandle>(window_),
                                            std::move(batch), settings);
    PublishSettings();
}

void TfrmMain::BatchEnded() {
    worker_.reset();
    EnableWindow(b_chose, TRUE);
    EnableWindow(b_start, TRUE);
    if (GetFocus() == L_filelist || GetFocus() == nullptr) {
        SetFocus(b_start);
    }
    if (closeAfterBatch_) {
        DestroyWindow(window_);
    }
}

void TfrmMain::b_exitClick() {
    OnClose();
}

void TfrmMain::N9Click() {
    OnClose();
}

void TfrmMain::OnClose() {
    if (BatchRunning()) {
        // The file in progress stops at its next block and is left as it was; the
        // window closes once the worker has ended.
        closeAfterBatch_ = true;
        worker_->RequestStop();
        EnableWindow(window_, FALSE);
        return;
    }
    DestroyWindow(window_);
}

void TfrmMain::b_pwdClick() {
    const bool checked = SendMessageW(b_pwd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    EnableWindow(E_pwd, checked ? TRUE : FALSE);
    if (checked) {
        SetFocus(E_pwd);
    }
    PublishSettings();
}

void TfrmMain::N2Click() {
    const std::wstring directory = platform::Widen(platform::own_executable_directory());
    const std::wstring help = directory + L"\\" + kHelpFile;
    const DWORD failure = ShellOpen(window_, L"open", help, L"1", directory);
    if (failure != 0) {
        ShowMessage(window_, L"无法打开帮助文件：\n" + help + L"\n\n" + SystemText(failure),
                    MB_ICONWARNING);
    }
}

// Not modal, and always the one window.
void TfrmMain::N7Click() {
    if (frmAbout != nullptr) {
        frmAbout->Show();
    }
}

void TfrmMain::SetBar(HWND bar, std::int64_t complete, std::int64_t total) {
    int position = 0;
    if (total > 0) {
        const std::int64_t done = std::clamp<std::int64_t>(complete, 0, total);
        // In floating point: bytes times steps can overflow 64 bits.
        position =
            static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarSteps);
    }
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TfrmMain::OnCommand(int id, int code, HWND /*control*/) {
    switch (id) {
        case kb_chose:
            b_choseClick();
            break;
        case kb_start:
            b_startClick();
            break;
        case kb_exit:
            b_exitClick();
            break;
        case kb_pwd:
            b_pwdClick();
            break;
        case kb_replace:
            PublishSettings();
            break;
        case kE_pwd:
            if (code == EN_CHANGE) {
                CheckPassword();
            }
            break;
        case kN2:
            N2Click();
            break;
        case kN7:
            N7Click();
            break;
        case kN9:
            N9Click();
            break;
        default:
            break;
    }
}

LRESULT CALLBACK TfrmMain::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<TfrmMain*>(create->lpCreateParams)->window_ = window;
    }
    auto* frmMain = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (frmMain == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // An error that escapes a handler is shown, not carried through the system's frames.
    try {
        return frmMain->Handle(message, wparam, lparam);
    } catch (const std::exception& error) {
        MessageBoxW(window, platform::Widen(error.what()).c_str(), L"Quorvel",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(window, L"", L"Quorvel", MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND window = window_;
    switch (message) {
        case WM_FILE_BEGIN:
            singleTotal_ = static_cast<std::int64_t>(wparam);
            SetBar(PB_single, 0, singleTotal_);
            return 0;
        case WM_FILE_PROGRESS:
            SetBar(PB_single, static_cast<std::int64_t>(wparam), singleTotal_);
            return 0;
        case WM_ITEM_STARTED:
            SetStatus(static_cast<int>(wparam), STATUS_STARTED);
            items_[wparam].Waiting = false;
            ListView_EnsureVisible(L_filelist, static_cast<int>(wparam), FALSE);
            return 0;
        case WM_ITEM_FINISHED:
            if (worker_) {
                SetStatus(static_cast<int>(wparam), worker_->ResultText(wparam));
            }
            return 0;
        case WM_BATCH_PROGRESS:
            SetBar(PB_total, static_cast<std::int64_t>(wparam), static_cast<std::int64_t>(lparam));
            return 0;
        case WM_BATCH_ENDED:
            BatchEnded();
            return 0;
        case DM_GETDEFID: {
            // Enter presses the focused button, as in a dialog.
            const HWND focus = GetFocus();
            if (focus == b_chose || focus == b_start || focus == b_exit) {
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            }
            return 0;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
            return 0;
        case WM_HSCROLL:
            if (reinterpret_cast<HWND>(lparam) == b_grade) {
                PublishSettings();
            }
            return 0;
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wparam);
            POINT point;
            // Like the chooser, which a running batch disables; only onto the list.
            if (!BatchRunning() && DragQueryPoint(drop, &point)) {
                RECT list;
                GetWindowRect(L_filelist, &list);
                MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&list), 2);
                if (PtInRect(&list, point)) {
                    std::vector<std::string> files;
                    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
                    for (UINT i = 0; i < count; ++i) {
                        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                        name.resize(
                            DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
                        files.push_back(platform::Narrow(name));
                    }
                    AddFiles(std::move(files),
                             SendMessageW(B_lock, BM_GETCHECK, 0, 0) == BST_CHECKED
                                 ? BatchOperation::Encrypt
                                 : BatchOperation::Decrypt);
                }
            }
            DragFinish(drop);
            return 0;
        }
        case WM_COPYDATA: {
            // A second start hands over its command line: words separated by NULs.
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            if (data->dwData != kHandOverCommandLine || BatchRunning()) {
                return FALSE;
            }
            const char* bytes = static_cast<const char*>(data->lpData);
            std::vector<std::string> words;
            std::string word;
            for (DWORD i = 0; i < data->cbData; ++i) {
                if (bytes[i] == '\0') {
                    words.push_back(std::move(word));
                    word.clear();
                } else {
                    word += bytes[i];
                }
            }
            return TakeCommandLine(words) ? TRUE : FALSE;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, background_);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            // A disabled edit field asks here too; it keeps its own colours.
            if (reinterpret_cast<HWND>(lparam) == E_pwd) {
                break;
            }
            SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
            return win32::PaintOnBackground(reinterpret_cast<HDC>(wparam), background_);
        case WM_CTLCOLORBTN:
            return win32::PaintOnBackground(reinterpret_cast<HDC>(wparam), background_);
        case WM_SIZE:
            // Minimised, only the tray icon stays; without one, the taskbar button does.
            if (wparam == SIZE_MINIMIZED && trayShown_) {
                ShowWindow(window, SW_HIDE);
            }
            return 0;
        case kTrayMessage:
            if (LOWORD(lparam) == WM_LBUTTONUP) {
                ShowWindow(window, SW_RESTORE);
                SetForegroundWindow(window);
            }
            return 0;
        case WM_DPICHANGED: {
            Layout(LOWORD(wparam));
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY: {
            if (trayShown_) {
                NOTIFYICONDATAW TrayIcon1{};
                TrayIcon1.cbSize = sizeof TrayIcon1;
                TrayIcon1.hWnd = window;
                TrayIcon1.uID = kTrayId;
                Shell_NotifyIconW(NIM_DELETE, &TrayIcon1);
                trayShown_ = false;
            }
            platform::WindowHandle ours = reinterpret_cast<platform::WindowHandle>(window);
            MainWindowHandle.compare_exchange_strong(ours, 0);
            PostQuitMessage(0);
            return 0;
        }
        case WM_NCDESTROY:
            window_ = nullptr;
            return DefWindowProcW(window, message, wparam, lparam);
        default:
            if (message == taskbarCreated_ && taskbarCreated_ != 0) {
                ShowTrayIcon();
                return 0;
            }
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
