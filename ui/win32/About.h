// TfrmAbout on Windows: the product name, the running executable's version and a
// picture, in a window that is hidden, not destroyed, when closed.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>

#include "ui/win32/AccessibleDescriptions.h"
#include "ui/win32/WindowLook.h"
#include "ui/win32/WindowProcedure.h"

class TfrmAbout {
  public:
    // `picture` is an encoded image (the JPEG stored with the program); one that
    // cannot be decoded leaves the picture out. `owner` is the main window.
    TfrmAbout(HINSTANCE instance, HWND owner, std::span<const unsigned char> picture);
    TfrmAbout(const TfrmAbout&) = delete;
    TfrmAbout& operator=(const TfrmAbout&) = delete;
    ~TfrmAbout();

    HWND Handle() const { return window_; }
    // Shows the window, or brings it forward when it is shown already.
    void Show();
    // Every text in the current language: at start and when it changes.
    void ApplyTexts();
    // The keyboard of a dialog for a message meant for this window.
    bool TakeDialogKey(MSG& message);
    // Gives a control the description a screen reader reads after its name; with
    // every change of language. Tests replace it to read them.
    std::function<void(HWND control, const std::wstring& text)> DescribeControl;

  private:
    template <class Window>
    friend LRESULT CALLBACK win32::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void BuildControls();
    void Layout(int dpi);
    void FormShow();
    void B_okClick();

    HWND window_ = nullptr;
    HWND Image1 = nullptr;
    HWND RzLabel1 = nullptr;
    HWND RzLabel2 = nullptr;
    HWND L_ver = nullptr;
    HWND RzLabel7 = nullptr;
    HWND RzURLLabel1 = nullptr;
    HWND B_ok = nullptr;
    HBITMAP picture_ = nullptr;
    HFONT font_ = nullptr;
    HFONT titleFont_ = nullptr;
    win32::Palette palette_;
    win32::AccessibleDescriptions descriptions_;
};
