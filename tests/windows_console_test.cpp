// quorvel-cli.exe on a real console: CTest runs this program on a pseudo-terminal,
// which Wine makes its console, once with a Chinese and once with an English
// system code page. The results and the help must arrive whatever the code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/windows/Utf16.h"
#include "tests/TestSupport.h"

namespace {

class ConsoleTest : public testing_support::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        console_ = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(console_, &mode)) << "not run on a console";
        // The system's own console code page: 936 on a Chinese system, 437 on an English one.
        ASSERT_TRUE(SetConsoleOutputCP(GetOEMCP()));
    }

    // Runs quorvel-cli.exe with `arguments` on this console in the scratch folder,
    // on a cleared screen; returns its exit status.
    DWORD Run(const std::wstring& arguments) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        DWORD written = 0;
        FillConsoleOutputCharacterW(console_, L' ',
                                    static_cast<DWORD>(info.dwSize.X * info.dwSize.Y), COORD{0, 0},
                                    &written);
        SetConsoleCursorPosition(console_, COORD{0, 0});
        std::wstring line = L"\"" + platform::Widen(QUORVEL_CLI) + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            platform::Widen(dir_).c_str(), &startup, &process)) {
            ADD_FAILURE() << "quorvel-cli.exe did not start: " << GetLastError();
            return 255;
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 255;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return status;
    }

    // The screen's lines, blanks at their ends removed.
    std::string Screen() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        std::string screen;
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD read = 0;
            ReadConsoleOutputCharacterW(console_, row.data(), static_cast<DWORD>(row.size()),
                                        COORD{0, y}, &read);
            std::string line = platform::Narrow(row.data(), read);
            line.erase(line.find_last_not_of(' ') + 1);
            screen += line + "\n";
        }
        return screen;
    }

    HANDLE console_ = nullptr;
};

TEST_F(ConsoleTest, ResultLinesArriveWhateverTheCodePage) {
    for (const char* name : {"报告.txt", "数据 表.txt", "notes.doc"}) {
        testing_support::WriteFileBytes(Path(name), "some plain text");
    }
    EXPECT_EQ(Run(L"encrypt *.txt"), 0u);
    const std::string screen = Screen();
    for (const char* line : {"报告.txt: 完成 ---耗时 ", "数据 表.txt: 完成 ---耗时 "}) {
        EXPECT_NE(screen.find(line), std::string::npos)
            << line << " on code page " << GetConsoleOutputCP();
    }
    // The progress bars left no trace: no escape sequence printed as text.
    EXPECT_EQ(screen.find("[K"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("all 1/2"), std::string::npos) << screen;
    EXPECT_TRUE(testing_support::PathExists(Path("报告_加密.txt")));
    EXPECT_TRUE(testing_support::PathExists(Path("数据 表_加密.txt")));
}

TEST_F(ConsoleTest, HelpArrivesWholeWhateverTheCodePage) {
    EXPECT_EQ(Run(L"--help"), 0u);
    const std::string screen = Screen();
    for (const char* part : {"\"_加密\" (encrypt) or \"_解密\" (decrypt)", "---耗时 N.NNN 秒",
                             "dir /b /s *_加密* > list.txt", "D:\\notes_加密.txt"}) {
        EXPECT_NE(screen.find(part), std::string::npos)
            << part << " on code page " << GetConsoleOutputCP();
    }
}

}  // namespace
