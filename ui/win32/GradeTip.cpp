/*
 * Shows a tracking tooltip with the given text under the slider's handle and hides it again 1.5
 * seconds later. Create makes the tooltip window and registers one tool, keyed by the slider's
 * handle. Show sets the text, moves the tip under the handle, activates it and starts the owner's
 * timer. Hide stops that timer and deactivates the tip. Create must run before Show or Hide, and
 * the owner must pass WM_TIMER with kHideTimer on to Hide.
 */
#include "ui/win32/GradeTip.h"

#include <commctrl.h>

namespace win32 {

namespace {

constexpr UINT kShownMs = 1500;

// The tool points into `text`, so the caller passes the member text_, which outlives each message
// sent with it.
TOOLINFOW ToolOf(HWND owner, HWND slider, std::wstring& text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(slider);
    tool.lpszText = text.data();
    return tool;
}

}  // namespace

GradeTip::~GradeTip() {
    if (tip_ != nullptr) {
        DestroyWindow(tip_);
    }
}

void GradeTip::Create(HWND owner, HWND slider) {
    owner_ = owner;
    slider_ = slider;
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    text_ = L" ";
    TOOLINFOW tool = ToolOf(owner_, slider_, text_);
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void GradeTip::Show(const std::wstring& text) {
    text_ = text;
    TOOLINFOW tool = ToolOf(owner_, slider_, text_);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Under the handle, where the slider's own tip appears.
    RECT handle;
    SendMessageW(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&handle));
    RECT slider;
    GetClientRect(slider_, &slider);
    POINT at{handle.left, slider.bottom};
    ClientToScreen(slider_, &at);
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // A timer set again with the same id replaces the running one, so each keyboard move restarts
    // the full 1.5 seconds.
    SetTimer(owner_, kHideTimer, kShownMs, nullptr);
}

void GradeTip::Hide() {
    KillTimer(owner_, kHideTimer);
    TOOLINFOW tool = ToolOf(owner_, slider_, text_);
    SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace win32
