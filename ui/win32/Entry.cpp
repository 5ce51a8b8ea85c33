// Start-up on Windows: the trace log, the common controls, the main window and the
// about window, then the message loop until the main window closes.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/Executable.h"
#include "platform/Path.h"
#include "platform/StateFolder.h"
#include "platform/Translate.h"
#include "platform/VersionInfo.h"
#include "platform/windows/Utf16.h"
#include "resources/AboutPicture.h"
#include "ui/win32/About.h"
#include "ui/win32/HandOver.h"
#include "ui/win32/Main.h"
#include "ui/win32/VerbServer.h"
#include "ui/win32/WindowsHelp.h"
#include "windowlogic/CheckReport.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/WindowCommandLine.h"
#include "windowlogic/WindowTexts.h"
#include "windowlogic/WindowTraceLog.h"

namespace {

std::vector<std::string> CommandLineWords() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> commandLine;
    for (int i = 1; words != nullptr && i < count; ++i) {
        commandLine.push_back(platform::Narrow(words[i]));
    }
    LocalFree(words);
    return commandLine;
}

void ShowText(const std::string& text, UINT icon = MB_ICONINFORMATION) {
    MessageBoxW(nullptr, platform::Widen(text).c_str(), platform::Widen(kWindowTitle).c_str(),
                MB_OK | icon);
}

// Started by COM for an Explorer verb: the selection it serves, and the folder
// the selection is in to start from, as a command verb starts there.
std::vector<std::string> ServedSelection() {
    std::vector<std::string> commandLine = win32::ServeVerbSelection();
    if (commandLine.size() > 1) {
        SetCurrentDirectoryW(platform::Widen(platform::DirectoryOf(commandLine[1])).c_str());
    }
    return commandLine;
}

int RunWindow(HINSTANCE instance, int show) {
    std::vector<std::string> commandLine = CommandLineWords();
    if (win32::IsComServerStart(commandLine)) {
        commandLine = ServedSelection();
        if (commandLine.empty()) {
            return 0;
        }
    }
    // The language the user chose in the window, or Windows' own.
    platform::UseLanguage(LanguageOf(SavedLanguageChoice()));
    // A window program has no console to print to: the text comes in a message box.
    switch (ActionOf(commandLine)) {
        case WindowAction::Help:
            ShowText(platform::Translate(kWindowsHelp));
            return 0;
        case WindowAction::Version:
            ShowText("quorvel " + platform::VersionInfo{platform::OwnExecutablePath()}.StringValue(
                                      "FileVersion"));
            return 0;
        case WindowAction::Check: {
            // Nothing is written, not even the trace log.
            const CheckReport report = CheckCommandLine(commandLine);
            ShowText(report.Text, report.AllProtected ? MB_ICONINFORMATION : MB_ICONWARNING);
            return 0;
        }
        case WindowAction::Open:
            break;
    }
    win32::StartLock startLock;
    if (win32::HandOverToRunningWindow(commandLine)) {
        return 0;
    }

    PlaceWindowTraceLog(platform::ProgramStateFolder());

    TfrmMain frmMain(instance, commandLine);
    TfrmAbout frmAbout(instance, frmMain.Handle(), AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    ShowWindow(frmMain.Handle(), show);
    UpdateWindow(frmMain.Handle());
    startLock.Release();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!frmMain.TakeDialogKey(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
    // WIC decodes the about picture through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                       ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES |
                                                       ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);
    // An error that escapes start-up is shown in the standard error box.
    try {
        return RunWindow(instance, show);
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, platform::Widen(error.what()).c_str(), L"Quorvel",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(nullptr, L"", L"Quorvel", MB_OK | MB_ICONERROR);
    }
    return 1;
}
