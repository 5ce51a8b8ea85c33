// quorvel-cli.exe on a real console: CTest runs this program on a pseudo-terminal,
// which Wine makes its console, once with a Chinese and once with an English
// system code page. The results and the help must arrive whatever the code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/Utf16.h"
#include "tests/support/TestSupport.h"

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
    // on a cleared screen, its standard output sent to `output` when given;
    // returns its exit status.
    DWORD Run(const std::wstring& arguments, HANDLE output = nullptr) {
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
        if (output != nullptr) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = output;
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        }
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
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
    // In the system's display language: Chinese on the Chinese system, English on the other.
    const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
    const std::string done = chinese ? ": 完成 ---耗时 " : ": Done ---took ";
    for (const std::string& line : {"报告.txt" + done, "数据 表.txt" + done}) {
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
    // In the system's display language, as the result lines.
    const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
    const char* suffixes =
        chinese ? "在扩展名前加上“_加密”（加密）" : "\"_加密\" (encrypt) or \"_解密\" (decrypt)";
    // The help describes the result lines as this language prints them.
    const char* resultTime = chinese ? "---耗时 N.NNN 秒" : "---took N.NNN s";
    for (const char* part :
         {suffixes, resultTime, "dir /b /s *_加密* > list.txt", "D:\\notes_加密.txt"}) {
        EXPECT_NE(screen.find(part), std::string::npos)
            << part << " on code page " << GetConsoleOutputCP();
    }
}

// What cmd's own tools would write for `text` on this console: its code page's
// bytes, or \uXXXX for a character the code page lacks.
std::string InConsoleCodePage(const std::wstring& text) {
    std::string bytes;
    for (const wchar_t c : text) {
        char encoded[8] = {};
        BOOL missing = FALSE;
        const int length = WideCharToMultiByte(GetConsoleOutputCP(), WC_NO_BEST_FIT_CHARS, &c, 1,
                                               encoded, sizeof encoded, nullptr, &missing);
        if (length > 0 && !missing) {
            bytes.append(encoded, static_cast<std::size_t>(length));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            bytes += escaped;
        }
    }
    return bytes;
}

// quorvel-cli check 报告.txt > out.txt, then type out.txt or | find "不是": the
// lines in the console's code page, a character it lacks escaped (ő is in neither
// 936 nor 437); --json stays UTF-8.
TEST_F(ConsoleTest, RedirectedLinesComeInTheConsolesCodePage) {
    testing_support::WriteFileBytes(Path("报告.txt"), "some plain text");
    testing_support::WriteFileBytes(Path("报告ő.txt"), "some plain text");
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "lines");
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const std::wstring outPath = platform::Widen(Path(json ? "out.json" : "out.txt"));
        const HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(out, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Run(json ? L"check --json 报告.txt 报告ő.txt" : L"check 报告.txt 报告ő.txt", out),
                  1u);
        CloseHandle(out);
        const std::string written =
            testing_support::ReadFileBytes(Path(json ? "out.json" : "out.txt"));
        // In the system's display language, as the result lines.
        const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
        for (const wchar_t* name : {L"报告.txt", L"报告ő.txt"}) {
            std::string expected;
            if (json) {
                expected.append("\"").append(platform::Narrow(name)).append("\"");
            } else {
                expected = InConsoleCodePage(
                    std::wstring(name) +
                    (chinese ? L": 不是受保护文件\r\n" : L": not a protected file\r\n"));
            }
            EXPECT_NE(written.find(expected), std::string::npos)
                << written << " on code page " << GetConsoleOutputCP();
        }
    }
}

}  // namespace
