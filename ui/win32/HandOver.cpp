#include "ui/win32/HandOver.h"

#include "ui/win32/Main.h"

namespace win32 {

namespace {
// Long enough for a window that is starting; a start never waits forever.
constexpr DWORD kWaitMs = 10000;
}  // namespace

StartLock::StartLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Quorvel.WindowStart")) {
    if (mutex_ != nullptr) {
        const DWORD waited = WaitForSingleObject(mutex_, kWaitMs);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
}

StartLock::~StartLock() {
    Release();
    if (mutex_ != nullptr) {
        CloseHandle(mutex_);
    }
}

void StartLock::Release() {
    if (held_) {
        ReleaseMutex(mutex_);
        held_ = false;
    }
}

bool HandOverToRunningWindow(const std::vector<std::string>& commandLine) {
    const HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (running == nullptr) {
        return false;
    }
    std::string words;
    for (const std::string& word : commandLine) {
        words += word;
        words += '\0';
    }
    COPYDATASTRUCT data{};
    data.dwData = kHandOverCommandLine;
    data.cbData = static_cast<DWORD>(words.size());
    data.lpData = words.data();
    DWORD_PTR taken = FALSE;
    if (SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, kWaitMs, &taken) == 0 ||
        taken != TRUE) {
        return false;
    }
    SetForegroundWindow(running);
    return true;
}

}  // namespace win32
