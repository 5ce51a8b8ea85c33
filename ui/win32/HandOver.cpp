#include "ui/win32/HandOver.h"

#include "platform/windows/LongPath.h"
#include "platform/windows/Utf16.h"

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
    // The files after the operation word go absolute: the running window looks
    // names up in its own current folder, not in this start's.
    std::string words;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const std::wstring word = platform::Widen(commandLine[i]);
        words +=
            i == 0 ? commandLine[i] : platform::Narrow(platform::FullPath(word).value_or(word));
        words += '\0';
    }
    COPYDATASTRUCT data{};
    data.dwData = kHandOverCommandLine;
    data.cbData = static_cast<DWORD>(words.size());
    data.lpData = words.data();
    // Only the foreground's process may hand the foreground on: the running
    // window brings itself forward once it has taken the files.
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, kWaitMs, &taken) != 0 &&
           taken == TRUE;
}

std::optional<std::vector<std::string>> HandedOverCommandLine(const COPYDATASTRUCT& data) {
    if (data.dwData != kHandOverCommandLine) {
        return std::nullopt;
    }
    const char* bytes = static_cast<const char*>(data.lpData);
    std::vector<std::string> words;
    std::string word;
    for (DWORD i = 0; i < data.cbData; ++i) {
        if (bytes[i] == '\0') {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word += bytes[i];
        }
    }
    return words;
}

}  // namespace win32
