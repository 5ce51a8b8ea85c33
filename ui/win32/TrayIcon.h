// TrayIcon1, the main window's notification-area icon: a click brings the window
// back, a right click shows its menu (显示 Quorvel, 退出), and the batch's end can
// show a balloon from it. Explorer forgets every icon when it restarts: Show again
// on its "TaskbarCreated" message.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

class TrayIcon {
  public:
    // What the icon sends its owner on a click.
    static constexpr UINT kMessage = WM_APP + 1;

    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    // Builds the menu with its two commands and shows the icon with `hint`.
    void Create(HWND owner, HICON icon, const std::wstring& hint, UINT showCommand,
                UINT quitCommand);
    // Adds the icon to the notification area; false when there is none.
    void Show();
    // Takes the icon away, as the window goes.
    void Remove();
    // Whether the notification area holds the icon: only then may the window hide.
    bool Shown() const { return shown_; }
    // The menu's captions, in the current language.
    void SetMenuTexts(const std::wstring& show, const std::wstring& quit);
    // As tray icons' menus are shown: from the foreground, so a click elsewhere closes it.
    void ShowMenu();
    HMENU Menu() const { return menu_; }
    // A balloon from the icon of `owner`, as the shell shows a program's notices.
    static void ShowBalloon(HWND owner, const std::wstring& title, const std::wstring& text);

  private:
    HWND owner_ = nullptr;
    HICON icon_ = nullptr;
    std::wstring hint_;
    HMENU menu_ = nullptr;
    UINT showCommand_ = 0;
    UINT quitCommand_ = 0;
    bool shown_ = false;
};

}  // namespace win32
