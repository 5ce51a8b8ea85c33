// The grade under the slider's handle while the keyboard moves it, as the slider's
// own tooltip shows it while the mouse drags it; it goes after a moment.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

class GradeTip {
  public:
    // The timer that hides the tip, on the owner's WM_TIMER.
    static constexpr UINT_PTR kHideTimer = 0x5154;

    GradeTip() = default;
    GradeTip(const GradeTip&) = delete;
    GradeTip& operator=(const GradeTip&) = delete;
    ~GradeTip();

    void Create(HWND owner, HWND slider);
    void Show(const std::wstring& text);
    void Hide();
    HWND Handle() const { return tip_; }

  private:
    HWND owner_ = nullptr;
    HWND slider_ = nullptr;
    HWND tip_ = nullptr;
    std::wstring text_;
};

}  // namespace win32
