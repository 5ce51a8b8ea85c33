// TfrmMain on Windows: the working window drawn with the system's own controls, a
// view of the window's logic. Settings, the file list, the two progress bars, the
// menu and the tray icon; the batch's messages are posted to its HWND.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/win32/AccessibleDescriptions.h"
#include "ui/win32/GradeTip.h"
#include "ui/win32/TaskbarButton.h"
#include "ui/win32/TrayIcon.h"
#include "ui/win32/WindowLook.h"
#include "ui/win32/WindowProcedure.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/MainWindowLogic.h"

class TfrmAbout;

class TfrmMain : private MainWindowView {
  public:
    // `commandLine` holds the program's arguments without its own name, as UTF-8.
    TfrmMain(HINSTANCE instance, const std::vector<std::string>& commandLine);
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;
    ~TfrmMain() override;

    HWND Handle() const { return window_; }
    void SetAboutWindow(TfrmAbout* about) { frmAbout = about; }
    bool BatchRunning() const { return logic_->Running(); }
    // The keyboard of a dialog and F1 for a message meant for this window.
    bool TakeDialogKey(MSG& message);

    // Shows OpenDlg in `folder`; an empty list means the user cancelled. Tests
    // replace it.
    std::function<std::vector<std::string>(HWND owner, const std::wstring& folder)> ChooseFiles;
    // Asks the shell to open `file`; 0 when it did, else the system's error code.
    // Tests replace it.
    std::function<DWORD(HWND owner, const std::wstring& verb, const std::wstring& file,
                        const std::wstring& parameters, const std::wstring& directory)>
        ShellOpen;
    // Shows a message box; tests replace it to read what it says.
    std::function<void(HWND owner, const std::wstring& text, UINT icon)> ShowMessage;
    // Whether the system's high-contrast mode is on; read at start and on every
    // change of the system's settings. Tests replace it.
    std::function<bool()> HighContrast;
    // Shows a notice from the tray icon (NIF_INFO); tests replace it to read it.
    std::function<void(HWND window, const std::wstring& text)> ShowTrayNotice;
    // Shows the batch's progress on the taskbar button; tests replace it to read it.
    std::function<void(HWND window, win32::TaskbarState state, int percent)> ShowTaskbarProgress;
    // Gives a control the description a screen reader reads after its name; with
    // every change of language. Tests replace it to read them.
    std::function<void(HWND control, const std::wstring& text)> DescribeControl;
    // The tray icon's menu, shown on a right click.
    HMENU TrayMenu() const { return TrayIcon1.Menu(); }

  private:
    template <class Window>
    friend LRESULT CALLBACK win32::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void BuildControls();
    void BuildMenu();
    void ApplyTexts();
    static int LanguageCommand(LanguageChoice choice);
    void ChooseLanguage(LanguageChoice choice);
    void Layout(int dpi);
    void ChooseColours();
    void RestoreWindow();
    void OnActivate(bool active);
    void RememberFocus();
    void UpdateTaskbar();

    // What the logic tells the view.
    void ListChanged() override;
    void ItemChanged(std::size_t index) override;
    void RunningChanged() override;
    void BarChanged(Bar bar) override;
    void ShowUnreadableFolders(const std::string& text) override;
    void CloseWindow() override;

    void FormCreate(const std::vector<std::string>& commandLine);
    void b_choseClick();
    void b_startClick();
    void b_exitClick();
    void b_pwdClick();
    void N2Click();
    void N7Click();
    void N9Click();
    void OnCommand(int id, int code, HWND control);
    bool TakeHandedOver(const COPYDATASTRUCT& data);
    void TakeDrop(HDROP drop);
    void CheckPassword();
    void OnClose();
    LRESULT PaintRow(NMLVCUSTOMDRAW& draw);
    void GiveInfoTip(NMLVGETINFOTIPW& tip);

    HWND window_ = nullptr;
    HWND RzGroupBox1 = nullptr;
    HWND RzGroupBox2 = nullptr;
    HWND RzGroupBox3 = nullptr;
    HWND RzGroupBox4 = nullptr;
    HWND B_lock = nullptr;
    HWND b_unlock = nullptr;
    HWND b_grade = nullptr;
    HWND b_pwd = nullptr;
    HWND E_pwd = nullptr;
    HWND PB_single = nullptr;
    HWND PB_total = nullptr;
    HWND L_filelist = nullptr;
    HWND b_replace = nullptr;
    HWND b_chose = nullptr;
    HWND b_start = nullptr;
    HWND b_exit = nullptr;
    HMENU MainMenu1 = nullptr;
    HWND RzLabel3 = nullptr;
    HWND RzLabel4 = nullptr;
    HACCEL keys_ = nullptr;
    TfrmAbout* frmAbout = nullptr;

    HFONT font_ = nullptr;
    win32::Palette palette_;
    win32::TaskbarButton taskbar_;
    win32::AccessibleDescriptions descriptions_;
    win32::GradeTip gradeTip_;
    win32::TrayIcon TrayIcon1;
    // A file of the running batch failed: the taskbar button turns red.
    bool batchFailed_ = false;
    HIMAGELIST rowIcons_ = nullptr;
    // Where OpenDlg opens next.
    std::wstring chooserFolder_;
    // The control that had the focus when the window was last deactivated.
    HWND lastFocus_ = nullptr;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT taskbarCreated_ = 0;

    // The batch was started from the keyboard focus on 开始 or 选择文件.
    bool returnFocusToStart_ = false;
    // Last: it stops and joins a running batch before the window goes.
    std::unique_ptr<MainWindowLogic> logic_;
};
