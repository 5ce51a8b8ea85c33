/*
 * Builds the about window once and keeps it. The constructor registers the class if needed,
 * decodes the picture, creates the window and its controls, then sets their texts and lays them
 * out for the window's DPI. Closing, Escape and the OK button only hide it and bring the owner
 * forward. The version label is read again each time the window turns visible. Handle paints
 * through palette_, follows DPI and system-colour changes, and opens the website link.
 */
#include "ui/win32/About.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "platform/Executable.h"
#include "platform/Translate.h"
#include "platform/VersionInfo.h"
#include "platform/windows/Utf16.h"
#include "resources/ResourceIds.h"
#include "ui/win32/ControlName.h"
#include "ui/win32/Layout.h"
#include "ui/win32/WicPicture.h"
#include "ui/win32/WindowFont.h"
#include "ui/win32/WindowLook.h"
#include "ui/win32/WindowProcedure.h"
#include "windowlogic/AboutTexts.h"

#ifndef QUORVEL_HOMEPAGE
#error "QUORVEL_HOMEPAGE must be defined by the build"
#endif

namespace {

constexpr wchar_t kClassName[] = L"TfrmAbout";
constexpr COLORREF kMaroon = RGB(128, 0, 0);

std::wstring Homepage() {
    return platform::Widen(QUORVEL_HOMEPAGE);
}

}  // namespace

TfrmAbout::TfrmAbout(HINSTANCE instance, HWND owner, std::span<const unsigned char> picture) {
    // ApplyTexts gives descriptions through this member, so a replacement set later sees each one.
    DescribeControl = [this](HWND control, const std::wstring& text) {
        descriptions_.Set(control, text);
    };
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = win32::WindowProcedure<TfrmAbout>;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(QUORVEL_ICON_ID));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    }
    palette_.Choose(win32::SystemHighContrast());
    // Decoded before BuildControls, which hands the bitmap to Image1.
    picture_ = win32::DecodePicture(picture);
    window_ = CreateWindowExW(0, kClassName, L"", win32::kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              0, 0, owner, nullptr, instance, this);
    win32::SetControlName(window_, L"frmAbout");
    BuildControls();
    ApplyTexts();
    Layout(static_cast<int>(GetDpiForWindow(window_)));
}

// window_ is already null when the window was destroyed elsewhere, since WM_NCDESTROY clears it.
// The picture and fonts are deleted only after the window and its controls are gone.
TfrmAbout::~TfrmAbout() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(picture_), static_cast<HGDIOBJ>(font_),
                           static_cast<HGDIOBJ>(titleFont_)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

void TfrmAbout::BuildControls() {
    const auto make = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                             const wchar_t* name) {
        HWND control =
            CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        win32::SetControlName(control, name);
        return control;
    };
    // Every control starts at zero size and is placed by Layout; those whose text depends on the
    // language start empty and get it from ApplyTexts.
    Image1 = make(WC_STATICW, L"", SS_BITMAP | SS_REALSIZECONTROL, 0, L"Image1");
    SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
    RzLabel1 = make(WC_STATICW, platform::Widen(kProductCaption).c_str(), SS_LEFT, 0, L"RzLabel1");
    RzLabel2 = make(WC_STATICW, L"", SS_LEFT, 0, L"RzLabel2");
    L_ver = make(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0, L"L_ver");
    RzLabel7 = make(WC_STATICW, L"", SS_LEFT, 0, L"RzLabel7");
    const std::wstring homepage = Homepage();
    // The homepage is both the target and the visible text, in the markup WC_LINK parses; a click
    // hands the URL back in its NMLINK.
    const std::wstring link = L"<a href=\"" + homepage + L"\">" + homepage + L"</a>";
    RzURLLabel1 = make(WC_LINK, link.c_str(), WS_TABSTOP, 0, L"RzURLLabel1");
    B_ok = make(WC_BUTTONW, L"", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, L"B_ok");
}

void TfrmAbout::ApplyTexts() {
    // Captions are read through the catalog on each call, so calling this again after a language
    // change replaces every one.
    const std::pair<HWND, const char*> captions[] = {
        {window_, kAboutTitle},      {Image1, kPictureName}, {RzLabel2, kVersionCaption},
        {RzLabel7, kWebsiteCaption}, {B_ok, kOkCaption},
    };
    for (const auto& [control, caption] : captions) {
        SetWindowTextW(control, platform::Widen(platform::Translate(caption)).c_str());
    }
    DescribeControl(RzURLLabel1, platform::Widen(platform::Translate(kWebsiteDescription)));
}

void TfrmAbout::Layout(int dpi) {
    win32::PlaceControls(window_, AboutWindowPlaces(), dpi);
    for (HFONT old : {font_, titleFont_}) {
        if (old != nullptr) {
            DeleteObject(old);
        }
    }
    font_ = win32::CreateUiFont(12, dpi);
    titleFont_ = win32::CreateUiFont(28, dpi, true);
    win32::SetFontOnChildren(window_, font_);
    // RzLabel1 gets its larger font after SetFontOnChildren, so the body font does not replace it.
    SendMessageW(RzLabel1, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), TRUE);
    win32::FitClientArea(window_, kAboutClientSize, dpi);
}

void TfrmAbout::Show() {
    // When the window is already visible it only comes forward: no new WM_SHOWWINDOW arrives, so
    // the version is not read again.
    if (IsWindowVisible(window_)) {
        SetForegroundWindow(window_);
        return;
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(B_ok);
}

bool TfrmAbout::TakeDialogKey(MSG& message) {
    // When the window is hidden it takes no message. When it is visible, IsDialogMessageW gives
    // Tab between controls, Enter as IDOK and Escape as IDCANCEL.
    return IsWindowVisible(window_) && IsDialogMessageW(window_, &message);
}

// The version is read from the running executable's own file each time.
void TfrmAbout::FormShow() {
    platform::VersionInfo RzVersionInfo1;
    RzVersionInfo1.FilePath = platform::OwnExecutablePath();
    SetWindowTextW(L_ver, platform::Widen(RzVersionInfo1.StringValue("FileVersion")).c_str());
}

// The main window comes back to the front, and with it its focus.
void TfrmAbout::B_okClick() {
    ShowWindow(window_, SW_HIDE);
    if (const HWND owner = GetWindow(window_, GW_OWNER)) {
        SetForegroundWindow(owner);
    }
}

LRESULT TfrmAbout::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // A wparam of TRUE means the window is being shown, so the version is read on each
            // showing and not on hiding.
            if (wparam != FALSE) {
                FormShow();
            }
            break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, palette_.Background());
            // Nonzero tells Windows the background is erased, so the default handling does not
            // erase it.
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            // Only the product name is maroon; every other label uses the system window-text
            // colour, through palette_.
            return palette_.Paint(reinterpret_cast<HDC>(wparam),
                                  reinterpret_cast<HWND>(lparam) == RzLabel1
                                      ? kMaroon
                                      : GetSysColor(COLOR_WINDOWTEXT));
        case WM_CTLCOLORBTN:
            return palette_.Paint(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            // High contrast may be switched while the window is open, so the palette is chosen
            // again and the whole window repainted.
            palette_.Choose(win32::SystemHighContrast());
            InvalidateRect(window_, nullptr, TRUE);
            break;
        case WM_COMMAND:
            // IDOK is 确定 and Enter; IDCANCEL is Escape.
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                B_okClick();
                return 0;
            }
            break;
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
            if (notice->hwndFrom == RzURLLabel1 &&
                (notice->code == NM_CLICK || notice->code == NM_RETURN)) {
                // The notification is an NMLINK only for this control and these codes, hence the
                // cast after the check.
                const auto* link = reinterpret_cast<const NMLINK*>(lparam);
                ShellExecuteW(window_, L"open", link->item.szUrl, nullptr, nullptr, SW_SHOWNORMAL);
                return 0;
            }
            break;
        }
        case WM_DPICHANGED:
            // LOWORD(wparam) is the new DPI. Controls and fonts are redone before the window moves
            // to the rectangle Windows suggests in lparam.
            Layout(LOWORD(wparam));
            win32::MoveToSuggested(window_, lparam);
            return 0;
        case WM_CLOSE:
            // The close box hides the window like the OK button; only the destructor destroys it.
            B_okClick();
            return 0;
        case WM_DESTROY:
            // The controls still exist here, so their descriptions can be taken back before they
            // go.
            descriptions_.Clear();
            break;
        case WM_NCDESTROY: {
            // Cleared before default handling, so the destructor does not destroy a window already
            // gone.
            const HWND gone = window_;
            window_ = nullptr;
            return DefWindowProcW(gone, message, wparam, lparam);
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}
