// The Windows window's tests' shared ground: the window opened in-process in the
// test's own thread, its messages handled as the message loop would, and its list
// read back row by row.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Executable.h"
#include "platform/windows/Utf16.h"
#include "tests/support/TestSupport.h"
#include "ui/win32/ControlName.h"
#include "ui/win32/Main.h"

namespace win32_window_test {

inline constexpr auto kBatchTimeout = std::chrono::seconds(60);

// Handles what is queued for this thread's windows, as the message loop would.
inline void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Handles messages one by one until one of kind `kind` has been handled.
inline bool PumpUntilHandled(UINT kind) {
    const auto end = std::chrono::steady_clock::now() + kBatchTimeout;
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (message.message == kind) {
            return true;
        }
    }
    return false;
}

inline std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

inline bool Checked(HWND button) {
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

struct Row {
    std::string path, operation, status;
};

inline std::vector<Row> RowsOf(HWND list) {
    std::vector<Row> rows;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        std::string cells[3];
        for (int column = 0; column < 3; ++column) {
            wchar_t text[1024] = {};
            ListView_GetItemText(list, i, column, text, 1024);
            cells[column] = platform::Narrow(text);
        }
        rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// `count` names as Explorer lists a selection: not in the order a sort would give.
// The verbs' drop target classes, each key under Software\Classes\CLSID, served by
// quorvel.exe beside the test, registered for the machine as an install for all
// users does (Wine's COM reads no per-user classes) while this lives.
class VerbServerRegistration {
  public:
    explicit VerbServerRegistration(std::vector<std::wstring> keys) : keys_(std::move(keys)) {
        const std::wstring program =
            platform::Widen(platform::OwnExecutableDirectory()) + L"\\quorvel.exe";
        EXPECT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
        const std::wstring server = L"\"" + program + L"\"";
        for (const std::wstring& key : keys_) {
            EXPECT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, (key + L"\\LocalServer32").c_str(),
                                      nullptr, REG_SZ, server.c_str(),
                                      static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        }
    }
    VerbServerRegistration(const VerbServerRegistration&) = delete;
    VerbServerRegistration& operator=(const VerbServerRegistration&) = delete;
    ~VerbServerRegistration() {
        for (const std::wstring& key : keys_) {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
        }
    }

  private:
    std::vector<std::wstring> keys_;
};

inline std::vector<std::wstring> SelectionNames(const std::string& folder, int count) {
    std::vector<std::wstring> names;
    for (int i = count; i > 0; --i) {
        names.push_back(platform::Widen(folder + "\\文件" + std::to_string(i * 7 % 31) + ".txt"));
    }
    return names;
}

class Win32WindowTest : public testing_support::ScratchDirTest {
  protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_LINK_CLASS};
        InitCommonControlsEx(&controls);
    }

    TfrmMain& Open(const std::vector<std::string>& commandLine = {}) {
        window_ = std::make_unique<TfrmMain>(GetModuleHandleW(nullptr), commandLine);
        window_->ShowMessage = [this](HWND, const std::wstring& text, UINT) {
            messages_.push_back(text);
        };
        ShowWindow(window_->Handle(), SW_SHOWNORMAL);
        Pump();
        return *window_;
    }
    HWND Control(const wchar_t* name) const {
        HWND control = win32::FindControl(window_->Handle(), name);
        EXPECT_NE(control, nullptr) << platform::Narrow(name);
        return control;
    }
    // Presses 开始 and handles messages until the batch has ended.
    void RunBatch() {
        Click(Control(L"b_start"));
        ASSERT_TRUE(PumpUntil([this] { return !window_->BatchRunning(); }, kBatchTimeout));
        Pump();
    }

    // A batch of big.bin (`big`) and next.txt, stopped in its first file: big.bin is
    // as it was (or, past its commit point, finished whole), next.txt never started,
    // and no temporary file stays.
    void ExpectStoppedInTheFirstFile(const std::string& big) const {
        EXPECT_EQ(testing_support::ReadFileBytes(Path("big.bin")), big);
        if (testing_support::PathExists(Path("big_加密.bin"))) {
            EXPECT_EQ(testing_support::ReadFileBytes(Path("big_加密.bin")).size(), big.size() + 34);
        }
        EXPECT_FALSE(testing_support::PathExists(Path("big.bin.tmp")));
        EXPECT_FALSE(testing_support::PathExists(Path("next_加密.txt")));
        EXPECT_FALSE(testing_support::PathExists(Path("next.txt.tmp")));
    }

    std::string Windows(const std::string& name) const {
        std::string path = Path(name);
        for (char& c : path) {
            if (c == '/') {
                c = '\\';
            }
        }
        return path;
    }
    void TearDown() override {
        window_.reset();
        Pump();
        ScratchDirTest::TearDown();
    }

    std::unique_ptr<TfrmMain> window_;
    std::vector<std::wstring> messages_;
};

}  // namespace win32_window_test
