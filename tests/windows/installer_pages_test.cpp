// The installer driven as a user drives it, under Wine on the virtual display: the
// language picked in its first dialog, every page read in that language and passed,
// the program installed, and its language setting following the pick unless the
// user had chosen one before. Each case uninstalls what it installed.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/UserSettings.h"
#include "platform/windows/Utf16.h"

namespace {

// Wine under load starts and unpacks slowly: generous, as only a fault reaches it.
constexpr auto kPageTimeout = std::chrono::seconds(120);

// One installer language's texts. Page titles and the components' section are found as substrings
// of what the installer shows. The combo box entry is selected by its beginning. The finish page's
// check box must match its caption exactly. The help shortcut is a file name looked for in the
// Start menu's Programs\Quorvel folder.
struct PageTexts {
    const wchar_t* languageName;  // as the language dialog lists it
    const wchar_t* welcome;
    const wchar_t* license;
    const wchar_t* components;
    const wchar_t* verbsSection;
    const wchar_t* directory;
    const wchar_t* finish;
    const wchar_t* startQuorvel;
    const wchar_t* helpShortcut;
};

// Both English cases point at this one set. In "EnglishOverAChoice" the pages follow the pick even
// though the stored setting stays zh_CN.
constexpr PageTexts kEnglishPages{
    .languageName = L"English",
    .welcome = L"Welcome to Quorvel",
    .license = L"License Agreement",
    .components = L"Choose Components",
    .verbsSection = L"Explorer menu: encrypt, decrypt, check with Quorvel",
    .directory = L"Choose Install Location",
    .finish = L"Completing Quorvel",
    .startQuorvel = L"Start Quorvel",
    .helpShortcut = L"Quorvel Help.lnk",
};
// The Simplified Chinese pick. Its stored setting is expected to become zh_CN, and the installed
// window's start button to read 开始.
constexpr PageTexts kChinesePages{
    .languageName = L"中文(简体)",
    .welcome = L"欢迎使用 Quorvel",
    .license = L"许可证协议",
    .components = L"选择组件",
    .verbsSection = L"资源管理器菜单：用 Quorvel 加密、解密、检查",
    .directory = L"选择安装位置",
    .finish = L"安装程序结束",
    .startQuorvel = L"启动 Quorvel",
    .helpShortcut = L"Quorvel 帮助.lnk",
};
constexpr PageTexts kTraditionalPages{
    .languageName = L"中文(繁體)",
    .welcome = L"歡迎使用 Quorvel",
    .license = L"授權協議",
    .components = L"選擇元件",
    .verbsSection = L"檔案總管選單：用 Quorvel 加密、解密、檢查",
    .directory = L"選取安裝位置",
    .finish = L"即將完成安裝 Quorvel",
    .startQuorvel = L"啟動 Quorvel",
    .helpShortcut = L"Quorvel 說明.lnk",
};

// The text is read through SendMessageTimeoutW with SMTO_ABORTIFHUNG and a 2-second limit, so a
// hung installer window cannot block the test. On a timeout or failure the zeroed buffer gives an
// empty string. WM_GETTEXT counts the terminator in its size, so at most 1023 characters come
// back.
std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

// Class names are cut at 63 characters. The ones compared here ("#32770", "ComboBox", "Button",
// "TfrmMain" and the tree view's) are all shorter.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

// The texts a user sees in a window: its own and its visible descendants', a line each.
std::wstring VisibleTexts(HWND window) {
    // The window's own text comes first. Then each visible descendant's text follows in
    // EnumChildWindows order, which includes grandchildren.
    std::wstring texts = TextOf(window) + L"\n";
    EnumChildWindows(
        window,
        [](HWND child, LPARAM gathered) -> BOOL {
            // IsWindowVisible is false for a child whose parent is hidden. So text the user cannot
            // see never counts as shown.
            if (IsWindowVisible(child)) {
                *reinterpret_cast<std::wstring*>(gathered) += TextOf(child) + L"\n";
            }
            // TRUE keeps the enumeration going; every child is visited.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// State shared between WaitForWindow and its EnumWindows callback through the LPARAM. It holds the
// process and class that filter top-level windows, the predicate, the first match, and the texts
// of each candidate read in the current poll.
struct Search {
    DWORD process;
    const wchar_t* className;
    std::function<bool(HWND)> matches;
    HWND found = nullptr;
    std::wstring seen;
};

// The process's visible window of CLASS_NAME that matches, polled until the timeout;
// on a timeout the test fails naming WHAT it waited for and what the process showed.
HWND WaitForWindow(DWORD process, const wchar_t* className, const std::string& what,
                   std::function<bool(HWND)> matches) {
    // The predicate is moved into the Search. The callback reaches it only through the pointer
    // passed as LPARAM.
    Search search{process, className, std::move(matches), nullptr, {}};
    const auto deadline = std::chrono::steady_clock::now() + kPageTimeout;
    // Polls every 100 ms until kPageTimeout. Each poll enumerates all top-level windows again, so
    // a window created after the last poll is found.
    while (std::chrono::steady_clock::now() < deadline) {
        // Cleared per poll, so a failure message shows only what the last poll saw, not every
        // earlier page.
        search.seen.clear();
        EnumWindows(
            [](HWND window, LPARAM state) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(state);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                // A window counts only if it belongs to the setup's process, is visible and has
                // the requested class. If GetWindowThreadProcessId fails, owner stays 0 and the
                // window is skipped.
                if (owner != s.process || !IsWindowVisible(window) ||
                    ClassOf(window) != s.className) {
                    return TRUE;
                }
                // Appended before the predicate runs, so the failure message also lists candidates
                // that did not match.
                s.seen += VisibleTexts(window);
                if (s.matches(window)) {
                    s.found = window;
                    // FALSE stops EnumWindows at the first match. Its own FALSE return is ignored
                    // because found carries the result.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return search.found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // ADD_FAILURE records the failure without leaving the test. WaitForWindow returns nullptr, and
    // each caller's ASSERT on that stops the test with this message already given.
    ADD_FAILURE() << "no " << what << " within " << kPageTimeout.count()
                  << " s; the process showed:\n"
                  << platform::Narrow(search.seen);
    return nullptr;
}

// A wizard page is a "#32770" dialog. It counts as reached once any of its visible texts contains
// TITLE, whether that text is the caption or a label.
HWND WaitForPage(DWORD process, const char* page, const wchar_t* title) {
    return WaitForWindow(process, L"#32770", std::string(page) + " page", [title](HWND window) {
        return VisibleTexts(window).find(title) != std::wstring::npos;
    });
}

// Returns the first descendant, in depth-first order, with exactly CLASSNAME and, when TEXT is
// non-null, exactly that text. Visibility is not checked. A null TEXT takes the first window of
// the class; this is how the combo box and the components tree are found. Returns nullptr when
// nothing matches.
HWND FindChild(HWND parent, const std::wstring& className, const wchar_t* text) {
    // Holds a reference to the caller's className. It lives only during this call, while that
    // string is alive.
    struct Wanted {
        const std::wstring& className;
        const wchar_t* text;
        HWND found;
    } wanted{className, text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM state) -> BOOL {
            auto& w = *reinterpret_cast<Wanted*>(state);
            if (ClassOf(child) == w.className && (w.text == nullptr || TextOf(child) == w.text)) {
                w.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
}

// The components' names, a line each. The tree lives in the installer's process, so
// its items are read through a buffer there.
std::wstring TreeTexts(HWND tree, DWORD process) {
    // TVM_GETITEMW is handled in the installer's process and uses pointers from that process. So
    // the request and its text buffer must live there. Opening the process needs VM rights to
    // allocate, write and read. If it cannot be opened, the list is empty and the components check
    // fails showing an empty list.
    const HANDLE target =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (target == nullptr) {
        return L"";
    }
    // Item and text share one block, so one allocation, one write and one read move both.
    struct Item {
        TVITEMW item;
        wchar_t text[256];
    };
    auto* remote = static_cast<Item*>(
        VirtualAllocEx(target, nullptr, sizeof(Item), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::wstring texts;
    // Only root items and their siblings are walked (TVGN_ROOT, then TVGN_NEXT). Child items are
    // never listed.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // If VirtualAllocEx failed, remote is null and the loop never runs. The result is then empty.
    for (; remote != nullptr && item != nullptr;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        Item local{};
        local.item.mask = TVIF_TEXT;
        local.item.hItem = item;
        // pszText holds an address in the installer's process. The local copy's text array is
        // filled only by the ReadProcessMemory below.
        local.item.pszText = remote->text;
        local.item.cchTextMax = static_cast<int>(std::size(local.text));
        // Three steps: write the request, have the tree fill the remote copy, read it back. If any
        // step fails, that item is skipped and the walk goes on, so a missing line means that item
        // could not be read.
        if (WriteProcessMemory(target, remote, &local, sizeof local, nullptr) &&
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&remote->item)) &&
            ReadProcessMemory(target, remote, &local, sizeof local, nullptr)) {
            // The last character is forced to zero. This bounds the wstring constructor even if
            // the tree filled all 256 characters without a terminator.
            local.text[std::size(local.text) - 1] = L'\0';
            texts += std::wstring(local.text) + L"\n";
        }
    }
    // Freed while the process handle is still open, because VirtualFreeEx needs it.
    if (remote != nullptr) {
        VirtualFreeEx(target, remote, 0, MEM_RELEASE);
    }
    CloseHandle(target);
    return texts;
}

// Presses the dialog's default button (Next, I Agree, Install, Finish, OK) once it
// is enabled, as the installer enables it only when the page allows going on.
testing::AssertionResult PressDefaultButton(HWND dialog, const char* page) {
    // The default button is looked up as the IDOK control. A page without one fails at once
    // instead of waiting for the timeout.
    const HWND button = GetDlgItem(dialog, IDOK);
    if (button == nullptr) {
        return testing::AssertionFailure() << "the " << page << " page has no default button";
    }
    const auto deadline = std::chrono::steady_clock::now() + kPageTimeout;
    // Polls every 100 ms until the deadline.
    while (!IsWindowEnabled(button) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Enablement is read again after the loop, so a button enabled right at the deadline still
    // passes.
    if (!IsWindowEnabled(button)) {
        return testing::AssertionFailure() << "the " << page << " page's button stayed disabled";
    }
    // Posting WM_COMMAND with BN_CLICKED and the button's handle imitates the button's own click
    // notification. PostMessageW returns at once, so the test is not held while the dialog moves
    // on.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return testing::AssertionSuccess();
}

// Returns an empty path when the folder cannot be resolved. CoTaskMemFree is also given the null
// pointer in that case.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::filesystem::path folder = path != nullptr ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

// Starts COMMAND in FOLDER (this one when empty); a null process when it did not start.
PROCESS_INFORMATION Start(std::wstring command, const std::filesystem::path& folder = {}) {
    // CreateProcessW may write into its command-line buffer, so COMMAND is taken by value and
    // passed through data(). Each caller quotes the program's path so spaces in it stay in one
    // argument. On failure the PROCESS_INFORMATION stays zeroed. On success the caller must close
    // both handles.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                   folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    return process;
}

// Runs COMMAND and waits for it; its exit status, or nullopt when it did not start or end.
std::optional<DWORD> RunAndWait(const std::wstring& command) {
    // A start failure is seen as a null hProcess in the zeroed result from Start.
    const PROCESS_INFORMATION process = Start(command);
    if (process.hProcess == nullptr) {
        return std::nullopt;
    }
    // Waits up to 120 seconds. If the process is still running after that, its status is read but
    // dropped, and its handles are closed without ending it.
    const bool ended = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? std::optional(status) : std::nullopt;
}

// The per-user install folder, LocalAppData\Programs\Quorvel, is computed once at static
// initialisation. Every file check and each uninstall uses it.
const std::filesystem::path kInstallDir =
    KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Quorvel";

// Silently, from a copy outside the folder so that its own status comes back.
void Uninstall() {
    // Nothing installed means nothing to remove. This lets SetUp call it before any install and
    // TearDown after a failed one.
    if (!std::filesystem::exists(kInstallDir / L"uninstall.exe")) {
        return;
    }
    // overwrite_existing lets a copy left behind by an earlier run be replaced.
    const auto copy = std::filesystem::temp_directory_path() / L"quorvel-uninstall.exe";
    std::filesystem::copy_file(kInstallDir / L"uninstall.exe", copy,
                               std::filesystem::copy_options::overwrite_existing);
    // The argument after _?= names the folder the copied uninstaller works on. A start failure or
    // a run past 120 s gives nullopt, which fails the comparison with 0.
    EXPECT_EQ(RunAndWait(L"\"" + copy.wstring() + L"\" /S _?=" + kInstallDir.wstring()), 0u);
    // The copy is deleted after its run, whatever its status.
    std::filesystem::remove(copy);
}

// One parameter case. It gives the language picked in the first dialog, the setting written before
// the install, the setting expected after it, and the caption the installed window's start button
// must show.
struct InstallCase {
    const char* name;
    const PageTexts* picked;
    const char* storedBefore;  // the user's own choice before the install; nullptr: none
    const char* storedAfter;
    const wchar_t* startCaption;  // the installed window's, in the stored language
};

// gtest calls this to print a case in its messages, so a case appears by its name instead of as
// raw bytes.
void PrintTo(const InstallCase& installCase, std::ostream* out) {
    *out << installCase.name;
}

class InstallerPagesTest : public testing::TestWithParam<InstallCase> {
  protected:
    // Any earlier install is removed first, so each case starts without files in kInstallDir.
    void SetUp() override {
        Uninstall();
        // The Software\Quorvel key under HKEY_CURRENT_USER is deleted. Only then is a case's
        // storedBefore written, so a case with nullptr starts with nothing stored.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Quorvel");
        // storedBefore stands for the choice the user made earlier. The ASSERT stops the case if
        // it cannot be written.
        if (GetParam().storedBefore != nullptr) {
            ASSERT_EQ(platform::WriteUserSetting("language", GetParam().storedBefore), 0);
        }
    }
    void TearDown() override {
        // A setup left on a page by a failure would hold its files.
        if (setup_.hProcess != nullptr) {
            // A zero-length wait tells whether setup is still running. Only then is it terminated,
            // with up to 10 s for it to end before Uninstall looks at the folder.
            if (WaitForSingleObject(setup_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(setup_.hProcess, 1);
                WaitForSingleObject(setup_.hProcess, 10000);
            }
            CloseHandle(setup_.hThread);
            CloseHandle(setup_.hProcess);
        }
        Uninstall();
    }

    // Held by the fixture, not the test body. TearDown can then end and close the setup even when
    // an ASSERT leaves the test early.
    PROCESS_INFORMATION setup_{};
};

TEST_P(InstallerPagesTest, InstallsInThePickedLanguage) {
    const PageTexts& texts = *GetParam().picked;
    // QUORVEL_SETUP is a macro holding the installer's path. It is quoted so a path with spaces
    // stays one argument.
    setup_ = Start(L"\"" + std::filesystem::path(QUORVEL_SETUP).wstring() + L"\"");
    ASSERT_NE(setup_.hProcess, nullptr) << "the setup did not start: " << QUORVEL_SETUP;
    // Every window search below filters on this process ID. Windows from other processes never
    // match.
    const DWORD process = setup_.dwProcessId;

    // The language dialog is matched by its combo box alone, not by a title.
    const HWND languages = WaitForWindow(process, L"#32770", "language dialog", [](HWND window) {
        return FindChild(window, L"ComboBox", nullptr) != nullptr;
    });
    ASSERT_NE(languages, nullptr);
    const HWND list = FindChild(languages, L"ComboBox", nullptr);
    // CB_SELECTSTRING with -1 searches the whole list for an item beginning with languageName and
    // selects it. It returns CB_ERR when there is none; then the failure shows what the dialog
    // listed. The selection is made without a click notification.
    ASSERT_NE(SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(texts.languageName)),
              CB_ERR)
        << "the language dialog does not offer " << platform::Narrow(texts.languageName) << ":\n"
        << platform::Narrow(VisibleTexts(languages));
    ASSERT_TRUE(PressDefaultButton(languages, "language"));

    // The pages are passed in this order. Each is waited for by its title in the picked language,
    // so a page shown in another language times out and names that page.
    const struct {
        const char* page;
        const wchar_t* title;
    } pages[] = {{"welcome", texts.welcome},
                 {"license", texts.license},
                 {"components", texts.components},
                 {"directory", texts.directory}};
    for (const auto& page : pages) {
        const HWND wizard = WaitForPage(process, page.page, page.title);
        ASSERT_NE(wizard, nullptr);
        // A pointer comparison: the components page is recognised as the entry holding
        // texts.components itself, not by comparing strings.
        if (page.title == texts.components) {
            // The components tree is the first tree view in the page. If none is found, TreeTexts
            // yields an empty list and the check fails showing that empty list.
            const std::wstring sections =
                TreeTexts(FindChild(wizard, WC_TREEVIEWW, nullptr), process);
            EXPECT_NE(sections.find(texts.verbsSection), std::wstring::npos)
                << "the components are not in the picked language:\n"
                << platform::Narrow(sections);
        }
        ASSERT_TRUE(PressDefaultButton(wizard, page.page));
    }
    const HWND finish = WaitForPage(process, "finish", texts.finish);
    ASSERT_NE(finish, nullptr);
    // Not started here: the window would outlive the test and hold the folder.
    const HWND run = FindChild(finish, L"Button", texts.startQuorvel);
    ASSERT_NE(run, nullptr) << "the finish page offers no " << platform::Narrow(texts.startQuorvel)
                            << ":\n"
                            << platform::Narrow(VisibleTexts(finish));
    // BM_SETCHECK changes the state without a click notification. The box is then unchecked when
    // Finish is pressed.
    SendMessageW(run, BM_SETCHECK, BST_UNCHECKED, 0);
    ASSERT_TRUE(PressDefaultButton(finish, "finish"));
    // Allows 120 s for setup to finish copying and end after Finish.
    ASSERT_EQ(WaitForSingleObject(setup_.hProcess, 120000), WAIT_OBJECT_0)
        << "the setup did not end";
    // status starts at 1. If GetExitCodeProcess fails, a non-zero value remains and the
    // expectation fails.
    DWORD status = 1;
    GetExitCodeProcess(setup_.hProcess, &status);
    EXPECT_EQ(status, 0u);

    // The files the install must leave in kInstallDir. They include the three help files and
    // uninstall.exe, which TearDown's Uninstall relies on.
    for (const wchar_t* file :
         {L"quorvel.exe", L"quorvel-cli.exe", L"VORNAL_HELP.CHM", L"VORNAL_HELP_EN.CHM",
          L"VORNAL_HELP_TW.CHM", L"README.txt", L"LICENSE.txt", L"uninstall.exe"}) {
        EXPECT_TRUE(std::filesystem::exists(kInstallDir / file))
            << platform::Narrow(file) << " is not installed";
    }
    // The shortcut's name differs per language. Its presence in the Programs folder's Quorvel
    // group shows it was made in the picked language.
    EXPECT_TRUE(
        std::filesystem::exists(KnownFolder(FOLDERID_Programs) / L"Quorvel" / texts.helpShortcut))
        << "no help shortcut named in the picked language";
    // With nothing stored before, the setting follows the pick (en, zh_CN, zh_TW). With zh_CN
    // stored before, it stays zh_CN although English was picked.
    EXPECT_EQ(platform::ReadUserSetting("language"),
              std::optional<std::string>(GetParam().storedAfter));

    // Started as the Start menu starts it, in a folder for its trace log.
    const PROCESS_INFORMATION window =
        Start(L"\"" + (kInstallDir / L"quorvel.exe").wstring() + L"\"",
              std::filesystem::temp_directory_path());
    ASSERT_NE(window.hProcess, nullptr) << "the installed quorvel.exe did not start";
    const wchar_t* start = GetParam().startCaption;
    // The installed window counts once it has a Button captioned exactly startCaption. A window in
    // another language times out and fails with this name.
    const HWND main =
        WaitForWindow(window.dwProcessId, L"TfrmMain", "installed main window",
                      [start](HWND w) { return FindChild(w, L"Button", start) != nullptr; });
    EXPECT_NE(main, nullptr) << "the installed window is not in the stored language";
    // Closed by message so the program ends on its own.
    if (main != nullptr) {
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    // If it has not ended within 60 s, the test fails and terminates it, so it cannot keep files
    // in the install folder for Uninstall.
    if (WaitForSingleObject(window.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the installed window did not close";
        TerminateProcess(window.hProcess, 1);
    }
    CloseHandle(window.hThread);
    CloseHandle(window.hProcess);
}

// Four cases: three picks with nothing stored, and English picked over a stored zh_CN. The last
// lambda names each instantiated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Installer, InstallerPagesTest,
    testing::Values(InstallCase{"English", &kEnglishPages, nullptr, "en", L"Start"},
                    InstallCase{"Chinese", &kChinesePages, nullptr, "zh_CN", L"开始"},
                    InstallCase{"TraditionalChinese", &kTraditionalPages, nullptr, "zh_TW",
                                L"開始"},
                    // The user's own choice in the program's menu outlives a reinstall.
                    InstallCase{"EnglishOverAChoice", &kEnglishPages, "zh_CN", "zh_CN", L"开始"}),
    [](const testing::TestParamInfo<InstallCase>& info) { return info.param.name; });

}  // namespace
