// Explorer starts the program once for every selected file. The window that is
// already running takes the files of the starts after it, so a selection arrives
// in one window as one list.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace win32 {

// The window class, found by a second start.
inline constexpr wchar_t kMainWindowClass[] = L"TfrmMain";
// Sent with WM_COPYDATA by a second start that hands its command line over.
inline constexpr ULONG_PTR kHandOverCommandLine = 0x51565231;  // "QVR1"

// Held from the look for a running window until this start's own window exists,
// so of several starts at once the first makes the window and the rest find it.
class StartLock {
  public:
    StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    ~StartLock();
    void Release();

  private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// Hands a start's command line to a running, idle Quorvel window of this session,
// which takes its files and comes to the front (a start without files only brings
// it back: one window per session); false when there is none or it is busy with a
// batch, and this start opens its own window.
bool HandOverToRunningWindow(const std::vector<std::string>& commandLine);

// The command line a second start handed over, words separated by NULs; nothing
// when `data` is not a hand-over.
std::optional<std::vector<std::string>> HandedOverCommandLine(const COPYDATASTRUCT& data);

}  // namespace win32
