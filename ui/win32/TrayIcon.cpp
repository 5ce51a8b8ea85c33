/*
 * Adds, removes and relabels the window's notification-area icon and its popup menu. Create must
 * come first: it stores the owner, icon, hint and command ids that Show, Remove, SetMenuTexts and
 * ShowMenu use later, and builds the menu with empty captions that SetMenuTexts fills in.
 */
#include "ui/win32/TrayIcon.h"

#include <shellapi.h>

namespace win32 {

namespace {

// The window's one icon.
constexpr UINT kIconId = 1;

// Each call names the icon by owner window and kIconId, the pair the shell matches for NIM_ADD,
// NIM_MODIFY and NIM_DELETE.
NOTIFYICONDATAW IconOf(HWND owner) {
    NOTIFYICONDATAW TrayIcon1{};
    TrayIcon1.cbSize = sizeof TrayIcon1;
    TrayIcon1.hWnd = owner;
    TrayIcon1.uID = kIconId;
    return TrayIcon1;
}

}  // namespace

TrayIcon::~TrayIcon() {
    if (menu_ != nullptr) {
        DestroyMenu(menu_);
    }
}

void TrayIcon::Create(HWND owner, HICON icon, const std::wstring& hint, UINT showCommand,
                      UINT quitCommand) {
    owner_ = owner;
    icon_ = icon;
    hint_ = hint;
    showCommand_ = showCommand;
    quitCommand_ = quitCommand;
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, showCommand_, L"");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING, quitCommand_, L"");
    SetMenuDefaultItem(menu_, showCommand_, FALSE);
    Show();
}

void TrayIcon::Show() {
    NOTIFYICONDATAW TrayIcon1 = IconOf(owner_);
    TrayIcon1.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    TrayIcon1.uCallbackMessage = kMessage;
    TrayIcon1.hIcon = icon_;
    lstrcpynW(TrayIcon1.szTip, hint_.c_str(), ARRAYSIZE(TrayIcon1.szTip));
    // shown_ records whether the shell took the icon, so Remove deletes only an icon that was
    // added.
    shown_ = Shell_NotifyIconW(NIM_ADD, &TrayIcon1) != FALSE;
}

void TrayIcon::Remove() {
    if (shown_) {
        NOTIFYICONDATAW TrayIcon1 = IconOf(owner_);
        Shell_NotifyIconW(NIM_DELETE, &TrayIcon1);
        shown_ = false;
    }
}

void TrayIcon::SetMenuTexts(const std::wstring& show, const std::wstring& quit) {
    if (menu_ == nullptr) {
        return;
    }
    ModifyMenuW(menu_, showCommand_, MF_BYCOMMAND | MF_STRING, showCommand_, show.c_str());
    ModifyMenuW(menu_, quitCommand_, MF_BYCOMMAND | MF_STRING, quitCommand_, quit.c_str());
    SetMenuDefaultItem(menu_, showCommand_, FALSE);
}

void TrayIcon::ShowMenu() {
    POINT at;
    GetCursorPos(&at);
    SetForegroundWindow(owner_);
    // TrackPopupMenu returns once the menu closes; a chosen command reaches owner_ as WM_COMMAND.
    TrackPopupMenu(menu_, TPM_RIGHTBUTTON, at.x, at.y, 0, owner_, nullptr);
    PostMessageW(owner_, WM_NULL, 0, 0);
}

void TrayIcon::ShowBalloon(HWND owner, const std::wstring& title, const std::wstring& text) {
    NOTIFYICONDATAW notice = IconOf(owner);
    // Only NIF_INFO is set, so the icon's picture and tip stay as they are; NIM_MODIFY needs the
    // icon Show added.
    notice.uFlags = NIF_INFO;
    notice.dwInfoFlags = NIIF_INFO;
    lstrcpynW(notice.szInfoTitle, title.c_str(), ARRAYSIZE(notice.szInfoTitle));
    lstrcpynW(notice.szInfo, text.c_str(), ARRAYSIZE(notice.szInfo));
    Shell_NotifyIconW(NIM_MODIFY, &notice);
}

}  // namespace win32
