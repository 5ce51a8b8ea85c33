#include "ui/win32/Main.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "engine/FileFormat.h"
#include "platform/Executable.h"
#include "platform/Path.h"
#include "platform/Translate.h"
#include "platform/windows/Utf16.h"
#include "resources/ResourceIds.h"
#include "ui/win32/About.h"
#include "ui/win32/BarPercent.h"
#include "ui/win32/ControlIds.h"
#include "ui/win32/ControlName.h"
#include "ui/win32/HandOver.h"
#include "ui/win32/Layout.h"
#include "ui/win32/PathCell.h"
#include "ui/win32/TrayIcon.h"
#include "ui/win32/WindowFont.h"
#include "ui/win32/WindowLook.h"
#include "ui/win32/WindowProcedure.h"
#include "windowlogic/HelpCall.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/PasswordRule.h"
#include "windowlogic/WindowTexts.h"

namespace {

enum Column { kPathColumn = 0, kOperationColumn = 1, kStatusColumn = 2 };
// Rows that did not end in 完成: dark red, 7:1 on the list's white.
constexpr COLORREF kFailedText = RGB(153, 0, 0);

std::wstring Wide(const std::string& text) {
    return platform::Widen(text);
}

// `original` in the window's language.
std::wstring Tr(const char* original) {
    return platform::Widen(platform::Translate(original));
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

std::vector<std::string> ShowOpenDialog(HWND owner, const std::wstring& folder) {
    std::vector<wchar_t> buffer(64 * 1024, L'\0');
    OPENFILENAMEW OpenDlg{};
    OpenDlg.lStructSize = sizeof OpenDlg;
    OpenDlg.hwndOwner = owner;
    OpenDlg.lpstrInitialDir = folder.c_str();
    OpenDlg.lpstrFile = buffer.data();
    OpenDlg.nMaxFile = static_cast<DWORD>(buffer.size());
    OpenDlg.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                    // Relative names from the command line still mean what they did.
                    OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&OpenDlg)) {
        return {};
    }
    return SelectedFiles(buffer.data());
}

// A failed row's mark: the system's own warning sign, as in the Linux window.
constexpr int kWarningImage = 0;

int ImageOf(const ListItem& item) {
    return item.Failed() ? kWarningImage : I_IMAGENONE;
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

std::string DocumentsFolder() {
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &folder))) {
        path = platform::Narrow(folder);
    }
    CoTaskMemFree(folder);
    return path;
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
    return result.empty()
               ? Wide(platform::FormatText(platform::Translate("错误 %s"), {std::to_string(error)}))
               : result;
}

}  // namespace

TfrmMain::TfrmMain(HINSTANCE instance, const std::vector<std::string>& commandLine)
    : logic_(std::make_unique<MainWindowLogic>(static_cast<MainWindowView&>(*this))) {
    ChooseFiles = ShowOpenDialog;
    ShellOpen = OpenThroughShell;
    ShowMessage = [](HWND owner, const std::wstring& text, UINT icon) {
        MessageBoxW(owner, text.c_str(), Wide(kWindowTitle).c_str(), MB_OK | icon);
    };
    HighContrast = win32::SystemHighContrast;
    ShowTrayNotice = [](HWND window, const std::wstring& text) {
        win32::TrayIcon::ShowBalloon(window, Wide(kWindowTitle), text);
    };
    ShowTaskbarProgress = [this](HWND window, win32::TaskbarState state, int percent) {
        taskbar_.Show(window, state, percent);
    };
    DescribeControl = [this](HWND control, const std::wstring& text) {
        descriptions_.Set(control, text);
    };
    const int iconSize = GetSystemMetrics(SM_CXICON);
    icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(QUORVEL_ICON_ID), IMAGE_ICON,
                                          iconSize, iconSize, LR_DEFAULTCOLOR));
    const int smallSize = GetSystemMetrics(SM_CXSMICON);
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(QUORVEL_ICON_ID),
                                               IMAGE_ICON, smallSize, smallSize, LR_DEFAULTCOLOR));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!GetClassInfoExW(instance, win32::kMainWindowClass, &windowClass)) {
        windowClass.lpfnWndProc = win32::WindowProcedure<TfrmMain>;
        windowClass.hInstance = instance;
        windowClass.hIcon = icon_;
        windowClass.hIconSm = smallIcon_;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = win32::kMainWindowClass;
        RegisterClassExW(&windowClass);
    }
    palette_.Choose(HighContrast());
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    CreateWindowExW(0, win32::kMainWindowClass, Wide(kWindowTitle).c_str(), win32::kWindowStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
    win32::SetControlName(window_, L"frmMain");
    BuildControls();
    TrayIcon1.Create(window_, smallIcon_, Wide(kTrayHint), kTrayShow, kN9);
    ApplyTexts();
    Layout(static_cast<int>(GetDpiForWindow(window_)));
    FormCreate(commandLine);
}

TfrmMain::~TfrmMain() {
    // Normally the batch has ended before the window goes; if not, the logic stops
    // and joins it here, before the window it posts to is gone.
    logic_.reset();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (keys_ != nullptr) {
        DestroyAcceleratorTable(keys_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (rowIcons_ != nullptr) {
        ImageList_Destroy(rowIcons_);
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
    RzGroupBox2 = make(WC_BUTTONW, L"", BS_GROUPBOX, 0, L"RzGroupBox2");
    RzGroupBox3 = make(WC_BUTTONW, L"", BS_GROUPBOX, 0, L"RzGroupBox3");
    RzGroupBox4 = make(WC_BUTTONW, L"", BS_GROUPBOX, 0, L"RzGroupBox4");
    RzLabel3 = make(WC_STATICW, L"", SS_LEFT, 0, L"RzLabel3");
    RzLabel4 = make(WC_STATICW, L"", SS_LEFT, 0, L"RzLabel4");
    // The arrow keys move between the two in their group.
    B_lock = make(WC_BUTTONW, L"", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kB_lock, L"B_lock");
    b_unlock = make(WC_BUTTONW, L"", BS_AUTORADIOBUTTON, kb_unlock, L"b_unlock");
    SendMessageW(B_lock, BM_SETCHECK, BST_CHECKED, 0);
    // Not drawn by a track bar: the name screen readers give it.
    b_grade = make(TRACKBAR_CLASSW, L"",
                   TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_TOOLTIPS | TBS_FIXEDLENGTH |
                       WS_GROUP | WS_TABSTOP,
                   kb_grade, L"b_grade");
    SendMessageW(b_grade, TBM_SETRANGE, FALSE, MAKELPARAM(MIN_GRADE, MAX_GRADE));
    SendMessageW(b_grade, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(b_grade, TBM_SETPOS, TRUE, logic_->Grade());
    gradeTip_.Create(window_, b_grade);
    win32::SetControlName(gradeTip_.Handle(), L"b_gradeTip");
    b_pwd = make(WC_BUTTONW, L"", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, kb_pwd, L"b_pwd");
    // Screen readers name a field after the label before it, which would be "高":
    // this one, with no room of its own, names it 密码.
    make(WC_STATICW, L"", SS_LEFT, 0, L"E_pwdName");
    E_pwd = make(WC_EDITW, L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kE_pwd,
                 L"E_pwd");
    SendMessageW(E_pwd, EM_SETPASSWORDCHAR, L'*', 0);
    EnableWindow(E_pwd, FALSE);
    PB_single = make(PROGRESS_CLASSW, L"", 0, kPB_single, L"PB_single");
    PB_total = make(PROGRESS_CLASSW, L"", 0, kPB_total, L"PB_total");
    for (HWND bar : {PB_single, PB_total}) {
        SendMessageW(bar, PBM_SETRANGE32, 0, kBarMaximum);
        win32::ShowPercent(bar, &font_);
    }
    L_filelist = make(WC_LISTVIEWW, L"",
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | WS_BORDER | WS_TABSTOP,
                      kL_filelist, L"L_filelist");
    // The whole path and result of a row as its tooltip.
    ListView_SetExtendedListViewStyle(
        L_filelist, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
    const int iconSize = GetSystemMetrics(SM_CXSMICON);
    rowIcons_ = ImageList_Create(iconSize, iconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
    HICON warning = nullptr;
    if (SUCCEEDED(LoadIconMetric(nullptr, IDI_WARNING, LIM_SMALL, &warning))) {
        ImageList_AddIcon(rowIcons_, warning);
        DestroyIcon(warning);
    }
    ListView_SetImageList(L_filelist, rowIcons_, LVSIL_SMALL);
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_SUBITEM;
        header.iSubItem = column;
        ListView_InsertColumn(L_filelist, column, &header);
    }
    b_replace = make(WC_BUTTONW, L"", BS_AUTOCHECKBOX | WS_TABSTOP, kb_replace, L"b_replace");
    b_chose = make(WC_BUTTONW, L"", BS_PUSHBUTTON | WS_TABSTOP, kb_chose, L"b_chose");
    b_start = make(WC_BUTTONW, L"", BS_PUSHBUTTON | WS_TABSTOP, kb_start, L"b_start");
    b_exit = make(WC_BUTTONW, L"", BS_PUSHBUTTON | WS_TABSTOP, kb_exit, L"b_exit");
    // A drop on any control reaches the window; none takes files itself.
    DragAcceptFiles(window_, TRUE);
}

// Made afresh in the current language; the menu it replaces goes.
void TfrmMain::BuildMenu() {
    HMENU old = MainMenu1;
    MainMenu1 = CreateMenu();
    HMENU tools = CreatePopupMenu();
    AppendMenuW(tools, MF_STRING, kN2, (Tr(kHelpCaption) + L"\tF1").c_str());
    HMENU languages = CreatePopupMenu();
    AppendMenuW(languages, MF_STRING, kN11, Tr(kSystemLanguageCaption).c_str());
    AppendMenuW(languages, MF_STRING, kN12, Wide(kChineseCaption).c_str());
    AppendMenuW(languages, MF_STRING, kN13, Wide(kTraditionalChineseCaption).c_str());
    AppendMenuW(languages, MF_STRING, kN14, Wide(kEnglishCaption).c_str());
    CheckMenuRadioItem(languages, kN11, kN14, LanguageCommand(SavedLanguageChoice()), MF_BYCOMMAND);
    AppendMenuW(tools, MF_POPUP, reinterpret_cast<UINT_PTR>(languages),
                Tr(kLanguageMenuCaption).c_str());
    AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(tools, MF_STRING, kN7, Tr(kAboutCaption).c_str());
    AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(tools, MF_STRING, kN9, Tr(kQuitCaption).c_str());
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), Tr(kMenuCaption).c_str());
    SetMenu(window_, MainMenu1);
    if (old != nullptr) {
        DestroyMenu(old);
    }
    if (keys_ == nullptr) {
        ACCEL help{FVIRTKEY, VK_F1, kN2};
        keys_ = CreateAcceleratorTableW(&help, 1);
    }
}

// Every text of the window in the current language: at start and when it changes.
void TfrmMain::ApplyTexts() {
    const std::pair<HWND, const char*> captions[] = {
        {RzGroupBox2, kOperationGroupCaption},
        {RzGroupBox3, kGradeGroupCaption},
        {RzGroupBox4, kPasswordGroupCaption},
        {RzLabel3, kGradeLowCaption},
        {RzLabel4, kGradeHighCaption},
        {B_lock, kEncryptCaption},
        {b_unlock, kDecryptCaption},
        {b_grade, kGradeName},
        {b_pwd, kUsePasswordCaption},
        {PB_single, kSingleBarName},
        {PB_total, kTotalBarName},
        {L_filelist, kListName},
        {b_replace, kReplaceCaption},
        {b_chose, kChooseCaption},
        {b_start, kStartCaption},
        {b_exit, kExitCaption},
        {win32::FindControl(window_, L"E_pwdName"), kPasswordName},
    };
    for (const auto& [control, caption] : captions) {
        SetWindowTextW(control, Tr(caption).c_str());
    }
    for (const auto& [name, text] : kControlDescriptions) {
        DescribeControl(win32::FindControl(window_, Wide(name).c_str()), Tr(text));
    }
    TrayIcon1.SetMenuTexts(Tr(kTrayShowCaption), Tr(kQuitCaption));
    const char* headers[] = {kPathColumnCaption, kOperationColumnCaption, kStatusColumnCaption};
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT;
        std::wstring caption = Tr(headers[column]);
        header.pszText = caption.data();
        ListView_SetColumn(L_filelist, column, &header);
    }
    BuildMenu();
    ListChanged();
}

int TfrmMain::LanguageCommand(LanguageChoice choice) {
    return kN11 + LanguageMenuPosition(choice);
}

// Remembered for the next start, and shown at once in both windows.
void TfrmMain::ChooseLanguage(LanguageChoice choice) {
    SaveLanguageChoice(choice);
    platform::UseLanguage(LanguageOf(choice));
    ApplyTexts();
    if (frmAbout != nullptr) {
        frmAbout->ApplyTexts();
    }
}

void TfrmMain::Layout(int dpi) {
    win32::PlaceControls(window_, MainWindowPlaces(), dpi);
    for (int column = 0; column < 3; ++column) {
        ListView_SetColumnWidth(L_filelist, column, win32::Scaled(kListColumnWidths[column], dpi));
    }
    SendMessageW(b_grade, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(win32::Scaled(14, dpi)), 0);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = win32::CreateUiFont(12, dpi);
    win32::SetFontOnChildren(window_, font_);
    win32::FitClientArea(window_, kMainClientSize, dpi);
}

// From the tray, its menu or a later start: the window comes back and to the front.
void TfrmMain::RestoreWindow() {
    if (!IsWindowVisible(window_) || IsIconic(window_)) {
        ShowWindow(window_, SW_RESTORE);
    }
    SetForegroundWindow(window_);
}

void TfrmMain::RememberFocus() {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window_, focus)) {
        lastFocus_ = focus;
    }
}

void TfrmMain::ChooseColours() {
    palette_.Choose(HighContrast());
    InvalidateRect(window_, nullptr, TRUE);
}

// As a dialog does: the focus goes back where it was when the window comes back
// (from the file chooser, 关于, the tray), and to the first control at start.
void TfrmMain::OnActivate(bool active) {
    if (!active) {
        RememberFocus();
        return;
    }
    if (lastFocus_ == nullptr || !IsWindowEnabled(lastFocus_)) {
        lastFocus_ = SendMessageW(b_unlock, BM_GETCHECK, 0, 0) == BST_CHECKED ? b_unlock : B_lock;
    }
    SetFocus(lastFocus_);
}

void TfrmMain::FormCreate(const std::vector<std::string>& commandLine) {
    logic_->FormCreate(reinterpret_cast<platform::WindowHandle>(window_), commandLine);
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

// The chooser opens where files were last chosen, at first in Documents.
void TfrmMain::b_choseClick() {
    if (chooserFolder_.empty()) {
        chooserFolder_ = platform::Widen(DocumentsFolder());
    }
    std::vector<std::string> files = ChooseFiles(window_, chooserFolder_);
    if (!files.empty()) {
        chooserFolder_ = platform::Widen(platform::DirectoryOf(files.front()));
        logic_->AddFiles(std::move(files));
    }
}

// Drawn once when every row is in: a row at a time, a selection of thousands of
// files from Explorer would take minutes.
void TfrmMain::ListChanged() {
    SendMessageW(L_filelist, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(L_filelist);
    const std::vector<ListItem>& items = logic_->Items();
    ListView_SetItemCount(L_filelist, static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::wstring path = Wide(items[i].Path);
        LVITEMW row{};
        row.mask = LVIF_TEXT | LVIF_IMAGE;
        row.iItem = static_cast<int>(i);
        row.pszText = path.data();
        row.iImage = ImageOf(items[i]);
        ListView_InsertItem(L_filelist, &row);
        std::wstring operation = Wide(OperationText(items[i].Operation));
        ListView_SetItemText(L_filelist, row.iItem, kOperationColumn, operation.data());
        std::wstring status = Wide(StatusText(items[i]));
        ListView_SetItemText(L_filelist, row.iItem, kStatusColumn, status.data());
    }
    SendMessageW(L_filelist, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(L_filelist, nullptr, TRUE);
}

// The item in progress stays in view.
void TfrmMain::ItemChanged(std::size_t index) {
    const ListItem& item = logic_->Items()[index];
    std::wstring status = Wide(StatusText(item));
    ListView_SetItemText(L_filelist, static_cast<int>(index), kStatusColumn, status.data());
    LVITEMW row{};
    row.mask = LVIF_IMAGE;
    row.iItem = static_cast<int>(index);
    row.iImage = ImageOf(item);
    ListView_SetItem(L_filelist, &row);
    ListView_EnsureVisible(L_filelist, static_cast<int>(index), FALSE);
    if (item.Failed() && !batchFailed_) {
        batchFailed_ = true;
        UpdateTaskbar();
    }
}

void TfrmMain::b_startClick() {
    // Disabling the focused button would leave the focus nowhere: the list holds
    // it during the batch, and 开始 gets it back.
    returnFocusToStart_ = GetFocus() == b_start || GetFocus() == b_chose;
    if (returnFocusToStart_) {
        SetFocus(L_filelist);
    }
    logic_->Start();
}

void TfrmMain::RunningChanged() {
    EnableWindow(b_chose, logic_->ChooserEnabled() ? TRUE : FALSE);
    EnableWindow(b_start, logic_->StartEnabled() ? TRUE : FALSE);
    // Unless the user has moved the focus elsewhere meanwhile.
    if (!logic_->Running() && returnFocusToStart_ && GetFocus() == L_filelist) {
        SetFocus(b_start);
    }
    // A new batch starts green.
    if (logic_->Running()) {
        batchFailed_ = false;
    }
    UpdateTaskbar();
    // Signing out asks first, and names the batch, while it runs.
    if (logic_->Running()) {
        ShutdownBlockReasonCreate(window_, Wide(BatchRunningText(logic_->Items().size())).c_str());
        return;
    }
    ShutdownBlockReasonDestroy(window_);
    // A batch left to run in the tray says how it ended.
    if (!IsWindowVisible(window_)) {
        ShowTrayNotice(window_, Wide(BatchEndText(logic_->Items())));
    }
}

void TfrmMain::BarChanged(Bar bar) {
    const BarValue& value = bar == Bar::Single ? logic_->SingleBar() : logic_->TotalBar();
    SendMessageW(bar == Bar::Single ? PB_single : PB_total, PBM_SETPOS,
                 static_cast<WPARAM>(value.Percent()), 0);
    if (bar == Bar::Total) {
        UpdateTaskbar();
    }
}

void TfrmMain::UpdateTaskbar() {
    if (!logic_->Running()) {
        ShowTaskbarProgress(window_, win32::TaskbarState::None, 0);
        return;
    }
    ShowTaskbarProgress(window_,
                        batchFailed_ ? win32::TaskbarState::Error : win32::TaskbarState::Normal,
                        logic_->TotalBar().Percent());
}

void TfrmMain::ShowUnreadableFolders(const std::string& text) {
    ShowMessage(window_, Wide(text), MB_ICONWARNING);
}

void TfrmMain::CloseWindow() {
    DestroyWindow(window_);
}

// A key that would make the password unfit for the header is taken back, and the
// field says why.
void TfrmMain::CheckPassword() {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(E_pwd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(E_pwd, text.data(), static_cast<int>(text.size()))));
    platform::Secret typed(platform::Narrow(text));
    platform::Wipe(text);
    const std::string reason = PasswordRefusalText(PasswordFieldFault(typed.Text()));
    if (reason.empty()) {
        logic_->SetPassword(std::move(typed));
        return;
    }
    // The text last accepted comes back from the logic, its one holder.
    std::wstring accepted = Wide(logic_->Password());
    SetWindowTextW(E_pwd, accepted.c_str());
    const int end = static_cast<int>(accepted.size());
    platform::Wipe(accepted);
    SendMessageW(E_pwd, EM_SETSEL, static_cast<WPARAM>(end), end);
    MessageBeep(MB_ICONWARNING);
    const std::wstring title = Tr(kPasswordName);
    const std::wstring words = Wide(reason);
    EDITBALLOONTIP tip{};
    tip.cbStruct = sizeof tip;
    tip.pszTitle = title.c_str();
    tip.pszText = words.c_str();
    tip.ttiIcon = TTI_WARNING;
    SendMessageW(E_pwd, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TfrmMain::b_exitClick() {
    OnClose();
}

void TfrmMain::N9Click() {
    OnClose();
}

// During a batch the file in progress stops at its next block and is left as it
// was; the logic calls CloseWindow once the batch has ended.
void TfrmMain::OnClose() {
    if (logic_->RequestClose() == MainWindowLogic::CloseAnswer::AfterBatch) {
        EnableWindow(window_, FALSE);
        return;
    }
    DestroyWindow(window_);
}

// The box's state, however it changed, decides whether the field is enabled; a
// click also takes the typing there.
void TfrmMain::b_pwdClick() {
    logic_->SetUsePassword(SendMessageW(b_pwd, BM_GETCHECK, 0, 0) == BST_CHECKED);
    EnableWindow(E_pwd, logic_->PasswordFieldEnabled() ? TRUE : FALSE);
    if (logic_->PasswordFieldEnabled()) {
        SetFocus(E_pwd);
    }
}

void TfrmMain::N2Click() {
    const HelpCall help = HelpCallFor(platform::OwnExecutableDirectory());
    const DWORD failure =
        ShellOpen(window_, L"open", Wide(help.File), Wide(help.Parameter), Wide(help.Directory));
    if (failure != 0) {
        ShowMessage(window_,
                    Wide(HelpFailureText(help.File, platform::Narrow(SystemText(failure)))),
                    MB_ICONWARNING);
    }
}

// Not modal, and always the one window.
void TfrmMain::N7Click() {
    if (frmAbout != nullptr) {
        frmAbout->Show();
    }
}

// A second start's files join the list with its own operation word, the way a
// start's command line adds them. A start without files only brings the window
// back. A window that runs a batch takes nothing: the start opens a window of its own.
bool TfrmMain::TakeHandedOver(const COPYDATASTRUCT& data) {
    const auto words = win32::HandedOverCommandLine(data);
    if (!words || !logic_->AcceptsFiles()) {
        return false;
    }
    logic_->AddCommandLine(*words);
    RestoreWindow();
    return true;
}

// Like the chooser, which a running batch disables; anywhere on the window.
void TfrmMain::TakeDrop(HDROP drop) {
    if (logic_->AcceptsFiles()) {
        std::vector<std::string> files;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
            files.push_back(platform::Narrow(name));
        }
        logic_->AddFiles(std::move(files));
    }
    DragFinish(drop);
}

// A row that did not end in 完成 is drawn in dark red, its text unchanged.
LRESULT TfrmMain::PaintRow(NMLVCUSTOMDRAW& draw) {
    const std::size_t index = draw.nmcd.dwItemSpec;
    const bool known = index < logic_->Items().size();
    // In high contrast the theme's colours stay; the warning sign still marks it.
    if (known && logic_->Items()[index].Failed() && !palette_.HighContrast()) {
        draw.clrText = kFailedText;
    }
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            if (known && draw.iSubItem == kPathColumn) {
                const ListItem& item = logic_->Items()[index];
                return win32::DrawPathCell(draw, Wide(item.Path), rowIcons_, ImageOf(item));
            }
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

void TfrmMain::GiveInfoTip(NMLVGETINFOTIPW& tip) {
    const auto index = static_cast<std::size_t>(tip.iItem);
    if (tip.iItem < 0 || index >= logic_->Items().size() || tip.cchTextMax <= 0) {
        return;
    }
    const ListItem& item = logic_->Items()[index];
    const std::wstring text = Wide(item.Path + "\n" + StatusText(item));
    lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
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
        case kB_lock:
        case kb_unlock:
            logic_->SetOperation(SendMessageW(B_lock, BM_GETCHECK, 0, 0) == BST_CHECKED
                                     ? BatchOperation::Encrypt
                                     : BatchOperation::Decrypt);
            break;
        case kb_replace:
            logic_->SetReplace(SendMessageW(b_replace, BM_GETCHECK, 0, 0) == BST_CHECKED);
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
        case kTrayShow:
            RestoreWindow();
            break;
        case kN11:
        case kN12:
        case kN13:
        case kN14:
            ChooseLanguage(kLanguageChoices[id - kN11]);
            break;
        default:
            break;
    }
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND window = window_;
    // The batch's messages: the file job's progress and the worker's reports.
    if (message > WM_USER && message < WM_APP &&
        logic_->Receive(message, static_cast<std::int64_t>(wparam),
                        static_cast<std::int64_t>(lparam))) {
        return 0;
    }
    switch (message) {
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
                logic_->SetGrade(static_cast<int>(SendMessageW(b_grade, TBM_GETPOS, 0, 0)));
                // A drag shows the slider's own tip; a key's move shows this one.
                const int move = LOWORD(wparam);
                if (move != TB_THUMBTRACK && move != TB_THUMBPOSITION && move != TB_ENDTRACK) {
                    gradeTip_.Show(Wide(GradeText(logic_->Grade())));
                }
            }
            return 0;
        case WM_TIMER:
            if (wparam == win32::GradeTip::kHideTimer) {
                gradeTip_.Hide();
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* notice = reinterpret_cast<NMHDR*>(lparam);
            if (notice->hwndFrom == L_filelist && notice->code == NM_CUSTOMDRAW) {
                return PaintRow(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
            }
            if (notice->hwndFrom == L_filelist && notice->code == LVN_GETINFOTIPW) {
                GiveInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(lparam));
                return 0;
            }
            break;
        }
        case WM_DROPFILES:
            TakeDrop(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_COPYDATA:
            return TakeHandedOver(*reinterpret_cast<const COPYDATASTRUCT*>(lparam)) ? TRUE : FALSE;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, palette_.Background());
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            // A disabled edit field asks here too; it keeps its own colours.
            if (reinterpret_cast<HWND>(lparam) == E_pwd) {
                break;
            }
            return palette_.Paint(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        case WM_CTLCOLORBTN:
            return palette_.Paint(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            ChooseColours();
            break;
        case WM_ACTIVATE:
            // Minimised, the window has no focus to give yet.
            if (LOWORD(wparam) == WA_INACTIVE || HIWORD(wparam) == 0) {
                OnActivate(LOWORD(wparam) != WA_INACTIVE);
                return 0;
            }
            break;
        case WM_SIZE:
            // Minimised, only the tray icon stays; without one, the taskbar button does.
            // Minimising may take the focus without deactivating the window first.
            if (wparam == SIZE_MINIMIZED) {
                RememberFocus();
            }
            if (wparam == SIZE_MINIMIZED && TrayIcon1.Shown()) {
                ShowWindow(window, SW_HIDE);
            }
            return 0;
        case win32::TrayIcon::kMessage:
            if (LOWORD(lparam) == WM_LBUTTONUP) {
                RestoreWindow();
            } else if (LOWORD(lparam) == WM_RBUTTONUP) {
                TrayIcon1.ShowMenu();
            }
            return 0;
        case WM_DPICHANGED:
            Layout(LOWORD(wparam));
            win32::MoveToSuggested(window, lparam);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            descriptions_.Clear();
            TrayIcon1.Remove();
            PostQuitMessage(0);
            return 0;
        case WM_QUERYENDSESSION:
            // Windows then shows the reason and lets the user wait or end anyway.
            return logic_->Running() ? FALSE : TRUE;
        case WM_ENDSESSION:
            // Windows ends the process soon after this returns.
            if (wparam != FALSE) {
                logic_->EndSession();
            }
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            return DefWindowProcW(window, message, wparam, lparam);
        default:
            if (message == taskbarCreated_ && taskbarCreated_ != 0) {
                TrayIcon1.Show();
                return 0;
            }
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
