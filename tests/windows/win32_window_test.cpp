// The Windows window driven in-process under Wine on the virtual display: controls
// found by their design names, batches over real files, the help call through its
// seam, the about window, and the geometry at 96 and 192 DPI.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ProgressMessages.h"
#include "platform/Executable.h"
#include "platform/Translate.h"
#include "platform/UserSettings.h"
#include "platform/windows/Utf16.h"
#include "resources/AboutPicture.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/Win32WindowFixture.h"
#include "ui/win32/About.h"
#include "ui/win32/AccessibleDescriptions.h"
#include "ui/win32/BarPercent.h"
#include "ui/win32/ControlIds.h"
#include "ui/win32/ControlName.h"
#include "ui/win32/HandOver.h"
#include "ui/win32/Layout.h"
#include "ui/win32/Main.h"
#include "ui/win32/PathCell.h"
#include "ui/win32/SelectionDrop.h"
#include "ui/win32/VerbDrop.h"
#include "ui/win32/VerbServer.h"
#include "ui/win32/WicPicture.h"
#include "ui/win32/WindowsHelp.h"

using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

using namespace win32_window_test;

// A control's rectangle in its window's client area.
RECT ClientRect(HWND control) {
    // GetWindowRect gives screen coordinates. MapWindowPoints, with a null source, converts both
    // corners (the RECT read as two POINTs) into the parent's client coordinates. For example, a
    // control at screen (136,134) in a parent whose client area starts at (100,100) gives (36,34).
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    // All four sides must be equal. Otherwise the message gives both rectangles as
    // (left,top)-(right,bottom).
    if (EqualRect(&actual, &expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.left << "," << actual.top << ")-(" << actual.right << ","
           << actual.bottom << ") instead of (" << expected.left << "," << expected.top << ")-("
           << expected.right << "," << expected.bottom << ")";
}

// Sends WM_COMMAND with notification code 0 and no control handle, as a menu pick does. It is
// sent, not posted, so the command has been handled when this returns; the tests also pass
// b_start's ID through it.
void Menu(HWND window, int entry) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry, 0), 0);
}

// Menu entries by their caption, as a user finds them.
int MenuEntry(HWND window, const wchar_t* caption) {
    // Searches only the first menu of the bar, by position. A caption matches when it starts with
    // CAPTION, so text after it does not stop the match. Returns -1 when nothing matches. Captions
    // longer than 63 characters are cut before comparing.
    HMENU tools = GetSubMenu(GetMenu(window), 0);
    for (int i = 0; i < GetMenuItemCount(tools); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(tools, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        if (std::wstring(text).starts_with(caption)) {
            return static_cast<int>(GetMenuItemID(tools, i));
        }
    }
    return -1;
}

// The tooltip the window shows the grade in: a window of its own, not a child.
HWND GradeTip() {
    // The tooltip is not a child of the window, so this thread's top-level windows are searched
    // instead. It is identified by the design name win32::ControlName reports for it.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) {
            const wchar_t* name = win32::ControlName(window);
            if (name != nullptr && std::wstring(name) == L"b_gradeTip") {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// TTM_GETTEXTW identifies the tool by its owner window and uId, here the trackbar's handle. The
// reply fills an 80-character buffer.
std::wstring TipText(HWND tip, HWND owner, HWND tool) {
    wchar_t text[80] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    return text;
}

// A data object as Explorer gives a selection to a verb's drop target: the files
// as CF_HDROP, in their order. `kind` makes one a drop target must refuse.
enum class DataKind { Files, NoFileList, Unreadable };

// A COM data object on the test's stack. Files offers CF_HDROP in an HGLOBAL. NoFileList denies
// the format, so GetData fails as well. Unreadable advertises the format, but GetData fails with
// E_OUTOFMEMORY.
class SelectionData final : public IDataObject {
  public:
    SelectionData(std::vector<std::wstring> files, DataKind kind)
        : files_(std::move(files)), kind_(kind) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // On the test's stack: references do not own it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // Release never deletes, and the fixed counts never reach zero. A target releasing the object
    // therefore cannot end it while the test still holds it.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Each call builds a fresh file list with win32::FileListMemory. pUnkForRelease is null, so
    // the receiver owns and frees the memory.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        if (kind_ == DataKind::Unreadable) {
            return E_OUTOFMEMORY;
        }
        const HGLOBAL memory = win32::FileListMemory(files_);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Only the clipboard format and the medium are checked. The aspect and index fields are
    // accepted whatever they hold.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return kind_ != DataKind::NoFileList && format->cfFormat == CF_HDROP &&
                       (format->tymed & TYMED_HGLOBAL) != 0
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::vector<std::wstring> files_;
    DataKind kind_;
};

// A finished row's status in Simplified Chinese, with the elapsed seconds to exactly three
// decimals, for example "完成 ---耗时 0.412 秒". regex_match requires the whole status to fit.
const std::regex kResultTime("完成 ---耗时 [0-9]+\\.[0-9]{3} 秒");

// Opens the window without arguments and checks its state before any input. This covers the frame
// style, the captions and check states, the slider, the password field, the bars, the list's
// columns and the menu's layout.
TEST_F(Win32WindowTest, ControlsStartAsDesigned) {
    TfrmMain& frmMain = Open();
    const HWND window = frmMain.Handle();
    // FindControl given the form's own design name returns the form's window.
    EXPECT_EQ(win32::FindControl(window, L"frmMain"), window);
    EXPECT_EQ(TextOf(window), L"Quorvel");
    // MainWindowHandle holds the open window's handle in the platform's handle type.
    EXPECT_EQ(MainWindowHandle.load(), reinterpret_cast<platform::WindowHandle>(window));
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    struct Caption {
        const wchar_t* name;
        const wchar_t* text;
    };
    // The unlabelled controls carry the names screen readers give them.
    for (const Caption& control : {Caption{L"RzGroupBox2", L"操作"},
                                   {L"B_lock", L"加密"},
                                   {L"b_unlock", L"解密"},
                                   {L"RzGroupBox3", L"加密等级"},
                                   {L"b_grade", L"加密等级"},
                                   {L"RzGroupBox4", L"密码识别"},
                                   {L"b_pwd", L"启用"},
                                   {L"PB_single", L"当前文件"},
                                   {L"PB_total", L"全部文件"},
                                   {L"L_filelist", L"文件列表"},
                                   {L"b_replace", L"替换原文件"},
                                   {L"b_chose", L"选择文件"},
                                   {L"b_start", L"开始"},
                                   {L"b_exit", L"离开"}}) {
        EXPECT_EQ(TextOf(Control(control.name)), control.text) << platform::Narrow(control.name);
    }
    EXPECT_TRUE(Checked(Control(L"B_lock")));
    EXPECT_FALSE(Checked(Control(L"b_unlock")));
    EXPECT_FALSE(Checked(Control(L"b_pwd")));
    EXPECT_FALSE(Checked(Control(L"b_replace")));
    const HWND grade = Control(L"b_grade");
    // The grade slider runs from 1 to 20 and starts at 9.
    EXPECT_EQ(SendMessageW(grade, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageW(grade, TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(SendMessageW(grade, TBM_GETPOS, 0, 0), 9);
    // A tick for every value between the ends.
    EXPECT_EQ(SendMessageW(grade, TBM_GETNUMTICS, 0, 0), 20);
    const HWND password = Control(L"E_pwd");
    // Screen readers name it after the label before it.
    EXPECT_EQ(TextOf(GetWindow(password, GW_HWNDPREV)), L"密码");
    EXPECT_FALSE(IsWindowEnabled(password));
    // The password field echoes '*'. It starts disabled, while its box is unchecked.
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
    for (const wchar_t* bar : {L"PB_single", L"PB_total"}) {
        EXPECT_EQ(SendMessageW(Control(bar), PBM_GETPOS, 0, 0), 0);
    }
    const HWND list = Control(L"L_filelist");
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    const wchar_t* headers[] = {L"文件名", L"操作", L"摘要"};
    // Each header is read back through LVCOLUMNW into a 32-character buffer. The ASSERT stops if a
    // column is missing.
    for (int column = 0; column < 3; ++column) {
        wchar_t text[32] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = 32;
        ASSERT_TRUE(ListView_GetColumn(list, column, &header));
        EXPECT_STREQ(text, headers[column]);
    }
    for (const wchar_t* button : {L"b_chose", L"b_start", L"b_exit"}) {
        EXPECT_TRUE(IsWindowEnabled(Control(button)));
    }

    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    wchar_t title[32] = {};
    GetMenuStringW(bar, 0, title, 32, MF_BYPOSITION);
    EXPECT_STREQ(title, L"辅助功能");
    HMENU tools = GetSubMenu(bar, 0);
    // Six positions, with separators at 2 and 4, and the 语言 submenu at position 1. The three
    // commands found by caption below take positions 0, 3 and 5.
    ASSERT_EQ(GetMenuItemCount(tools), 6);
    EXPECT_EQ(GetMenuState(tools, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(tools, 4, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    // 语言: its four choices, the language's own name for each but the first.
    GetMenuStringW(tools, 1, title, 32, MF_BYPOSITION);
    EXPECT_STREQ(title, L"语言");
    HMENU languages = GetSubMenu(tools, 1);
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(GetMenuItemCount(languages), 4);
    const wchar_t* choices[] = {L"跟随系统", L"简体中文", L"繁體中文", L"English"};
    // The four language choices are checked by position, in menu order.
    for (UINT i = 0; i < 4; ++i) {
        GetMenuStringW(languages, i, title, 32, MF_BYPOSITION);
        EXPECT_STREQ(title, choices[i]);
    }
    EXPECT_NE(MenuEntry(window, L"帮助"), -1);
    EXPECT_NE(MenuEntry(window, L"关于..."), -1);
    EXPECT_NE(MenuEntry(window, L"退出"), -1);
}

// For 96, 192 and again 96 DPI, every designed control must sit where win32::ClientRectOf puts it
// at that DPI. The client area, two column widths and the font scale the same way. The return to
// 96 shows scaling is not applied on top of the earlier one.
TEST_F(Win32WindowTest, GeometryIsTheDesignScaledToTheWindowsDpi) {
    TfrmMain& frmMain = Open();
    for (const int dpi : {96, 192, 96}) {
        // As Windows tells a window that moved to a monitor of another DPI.
        RECT suggested{0, 0, 100, 100};
        // The suggested rectangle is only 100 by 100. The client-size checks below show the window
        // sizes itself from the design, not from this rectangle.
        SendMessageW(frmMain.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        for (const ControlPlace& place : MainWindowPlaces()) {
            EXPECT_TRUE(SameRect(ClientRect(Control(platform::Widen(place.Name).c_str())),
                                 win32::ClientRectOf(MainWindowPlaces(), place.Name, dpi)))
                << place.Name << " at " << dpi << " DPI";
        }
        RECT client;
        GetClientRect(frmMain.Handle(), &client);
        // The client area is the design's 435 by 262 scaled to the DPI.
        EXPECT_EQ(client.right, win32::Scaled(435, dpi));
        EXPECT_EQ(client.bottom, win32::Scaled(262, dpi));
        const HWND list = Control(L"L_filelist");
        EXPECT_EQ(ListView_GetColumnWidth(list, 0), win32::Scaled(180, dpi));
        EXPECT_EQ(ListView_GetColumnWidth(list, 2), win32::Scaled(151, dpi));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(L"b_start"), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        // A negative lfHeight gives the character height in pixels. The design's 12 scales with
        // the DPI.
        EXPECT_EQ(font.lfHeight, -win32::Scaled(12, dpi));
    }
    // The design's numbers themselves, at 96 DPI and doubled.
    EXPECT_TRUE(
        SameRect(win32::ClientRectOf(MainWindowPlaces(), "B_lock", 96), RECT{36, 34, 93, 51}));
    // Doubled from 96 DPI, E_pwd's (560,70)-(818,112) is (280,35)-(409,56) in the design, and
    // b_start's (560,468)-(710,518) is (280,234)-(355,259).
    EXPECT_TRUE(
        SameRect(win32::ClientRectOf(MainWindowPlaces(), "E_pwd", 192), RECT{560, 70, 818, 112}));
    EXPECT_TRUE(SameRect(win32::ClientRectOf(MainWindowPlaces(), "b_start", 192),
                         RECT{560, 468, 710, 518}));
}

// The first word is the operation. Only ENCRYPT in capitals lists files for encryption; "encrypt"
// lists a.txt as 解密. Each later word becomes a waiting row. An operation word alone, or no words,
// gives an empty list.
TEST_F(Win32WindowTest, CommandLineFillsTheList) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> operations;
    };
    // Each case opens the window again with its own command line.
    for (const Case& start : std::vector<Case>{{{"ENCRYPT", "a.txt", "b.txt"}, {"加密", "加密"}},
                                               {{"encrypt", "a.txt"}, {"解密"}},
                                               {{"DECRYPT", "报告.doc"}, {"解密"}},
                                               {{"ENCRYPT"}, {}},
                                               {{}, {}}}) {
        Open(start.words);
        const std::vector<Row> rows = RowsOf(Control(L"L_filelist"));
        ASSERT_EQ(rows.size(), start.operations.size());
        // words[i + 1] skips the operation word, so row i holds the i-th file word.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Unchanged: a relative path is resolved when its file is processed.
            EXPECT_EQ(rows[i].path, start.words[i + 1]);
            EXPECT_EQ(rows[i].operation, start.operations[i]);
            EXPECT_EQ(rows[i].status, "等待");
        }
        // Nothing starts by itself.
        EXPECT_FALSE(window_->BatchRunning());
    }
}

TEST_F(Win32WindowTest, ABatchShowsEachResultAndFillsBothBars) {
    std::vector<std::string> words{"ENCRYPT"};
    for (const char* name : {"a.txt", "报告.txt", "c.bin"}) {
        // Three 300000-byte files are written into the scratch folder, and their paths follow
        // ENCRYPT on the command line.
        WriteFileBytes(Path(name), PatternBytes(300000));
        words.push_back(Windows(name));
    }
    TfrmMain& frmMain = Open(words);
    Click(Control(L"b_start"));
    EXPECT_FALSE(IsWindowEnabled(Control(L"b_chose")));
    EXPECT_FALSE(IsWindowEnabled(Control(L"b_start")));
    EXPECT_TRUE(IsWindowEnabled(Control(L"b_exit")));
    // While the batch runs, 选择文件 and 开始 are disabled, but 离开 stays enabled. PumpUntil handles
    // messages until the batch ends or kBatchTimeout passes. The Pump after it handles what is
    // still queued before the rows are read.
    ASSERT_TRUE(PumpUntil([&] { return !frmMain.BatchRunning(); }, kBatchTimeout));
    Pump();

    for (const Row& row : RowsOf(Control(L"L_filelist"))) {
        EXPECT_TRUE(std::regex_match(row.status, kResultTime)) << row.path << ": " << row.status;
    }
    for (const char* result : {"a_加密.txt", "报告_加密.txt", "c_加密.bin"}) {
        // Each result takes _加密 before its extension. It is 34 bytes longer than its source:
        // 300034 bytes for each 300000-byte file.
        EXPECT_EQ(ReadFileBytes(Path(result)).size(), 300000u + 34u) << result;
    }
    EXPECT_EQ(SendMessageW(Control(L"PB_total"), PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(SendMessageW(Control(L"PB_single"), PBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(IsWindowEnabled(Control(L"b_chose")));
    EXPECT_TRUE(IsWindowEnabled(Control(L"b_start")));

    // Choosing files afterwards clears the finished items; the new one waits.
    // The chooser opens in Documents, then where files were last chosen.
    WriteFileBytes(Path("d.txt"), "d");
    // ChooseFiles is replaced by a function that records the folder the chooser would open in and
    // returns d.txt. No dialog is shown.
    std::vector<std::wstring> folders;
    frmMain.ChooseFiles = [&](HWND, const std::wstring& folder) {
        folders.push_back(folder);
        return std::vector<std::string>{Windows("d.txt")};
    };
    // 解密 is chosen first, so the new row is listed for decryption: the option in force when a file
    // is added decides its operation.
    Click(Control(L"b_unlock"));
    Click(Control(L"b_chose"));
    const std::vector<Row> rows = RowsOf(Control(L"L_filelist"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, "解密");
    EXPECT_EQ(rows[0].status, "等待");
    Click(Control(L"b_chose"));
    ASSERT_EQ(folders.size(), 2u);
    // The first choice opens in Documents. The second opens in d.txt's folder, which is everything
    // before the last backslash of its path.
    EXPECT_TRUE(folders[0].ends_with(L"\\Documents")) << platform::Narrow(folders[0]);
    EXPECT_EQ(folders[1],
              platform::Widen(Windows("d.txt")).substr(0, Windows("d.txt").rfind('\\')));
}

// Files dropped anywhere on the window join the list, as chosen ones do.
TEST_F(Win32WindowTest, FilesDroppedAnywhereOnTheWindowJoinTheList) {
    TfrmMain& frmMain = Open();
    const std::wstring files[] = {platform::Widen(Windows("a.txt")),
                                  platform::Widen(Windows("b.txt"))};
    // The count covers each name plus its terminator, plus one final terminator that ends the
    // list. For two 10-character paths that is 1 + 11 + 11 = 23 characters after the DROPFILES
    // header. GHND zeroes the block, which supplies the terminators the copy does not write.
    std::size_t characters = 1;
    for (const std::wstring& file : files) {
        characters += file.size() + 1;
    }
    // Freed by the window, as a drop's memory is.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset of the name list from the start of the structure, right after it here.
    // fWide marks the names as UTF-16.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = POINT{4, 4};  // on the frame around the options, far from the list
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& file : files) {
        std::copy(file.begin(), file.end(), names);
        names += file.size() + 1;
    }
    GlobalUnlock(memory);
    // Sent straight to the main window with the handle in wParam, as the system delivers a drop.
    // The point is away from the list, so the whole window accepts files.
    SendMessageW(frmMain.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    std::vector<std::string> paths;
    for (const Row& row : RowsOf(Control(L"L_filelist"))) {
        paths.push_back(row.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{Windows("a.txt"), Windows("b.txt")}));
}

TEST_F(Win32WindowTest, ThePerFileBarFollowsTheProgressMessages) {
    TfrmMain& frmMain = Open();
    const HWND bar = Control(L"PB_single");
    // Each message is posted and then pumped, so the window has handled it before the bar is read.
    const auto post = [&](unsigned message, std::int64_t value) {
        PostMessageW(frmMain.Handle(), message, static_cast<WPARAM>(value), 0);
        Pump();
    };
    // Sizes past 2 GiB are carried whole.
    post(WM_FILE_BEGIN, 6'000'000'000);
    post(WM_FILE_PROGRESS, 1'500'000'000);
    // 1,500,000,000 of 6,000,000,000 bytes is 25%, both past what 32 bits can hold.
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 25);
    // Said in figures over the bar, as on Linux.
    EXPECT_EQ(win32::PercentText(bar), L"25%");
    // Beginning a file of size 0 puts the bar back at 0.
    post(WM_FILE_BEGIN, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
}

// Closing the window and pressing 离开 during a batch stop it the same way: the
// file in progress is left as it was (or, past its commit point, finished whole),
// no later file starts, no temporary file stays.
TEST_F(Win32WindowTest, LeavingDuringABatchStopsItAndLeavesTheFilesWhole) {
    // Runs twice: first closing the window with WM_CLOSE, then pressing 离开. Each round writes a 48
    // MiB file (48 << 20 = 50,331,648 bytes), so the batch is still in its first file when
    // stopped.
    for (const bool byButton : {false, true}) {
        const std::string big = PatternBytes(48u << 20);
        WriteFileBytes(Path("big.bin"), big);
        WriteFileBytes(Path("next.txt"), "next");
        TfrmMain& frmMain = Open({"ENCRYPT", Windows("big.bin"), Windows("next.txt")});
        const HWND window = frmMain.Handle();
        const HWND list = Control(L"L_filelist");
        Click(Control(L"b_start"));
        // Mid-file: right after the window has shown the first block's progress.
        ASSERT_TRUE(PumpUntilHandled(WM_FILE_PROGRESS));
        EXPECT_EQ(RowsOf(list)[0].status, "开始...");
        if (byButton) {
            Click(Control(L"b_exit"));
        } else {
            SendMessageW(window, WM_CLOSE, 0, 0);
        }
        // Closing is finished once the window is destroyed. ExpectStoppedInTheFirstFile then
        // checks the files on disk.
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, kBatchTimeout));
        ExpectStoppedInTheFirstFile(big);
        // Releasing the closed window lets the next round's Open make a new one. The result file
        // is removed, so the second round does not find the first round's file.
        window_.reset();
        std::filesystem::remove(testing_support::FsPath(Path("big_加密.bin")));
    }
}

// Logging off ends the process soon after WM_ENDSESSION: the batch has stopped
// before the message returns, nothing needs pumping.
TEST_F(Win32WindowTest, EndingTheSessionDuringABatchLeavesTheFilesWhole) {
    const std::string big = PatternBytes(48u << 20);
    WriteFileBytes(Path("big.bin"), big);
    WriteFileBytes(Path("next.txt"), "next");
    TfrmMain& frmMain = Open({"ENCRYPT", Windows("big.bin"), Windows("next.txt")});
    // Before any batch the window agrees that the session may end.
    EXPECT_EQ(SendMessageW(frmMain.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    Click(Control(L"b_start"));
    ASSERT_TRUE(PumpUntilHandled(WM_FILE_PROGRESS));
    // Windows shows the reason and lets the user wait; a later start opens its own window.
    EXPECT_EQ(SendMessageW(frmMain.Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
    // The window still exists but refuses the hand-over, whether the start carries files or not.
    EXPECT_FALSE(win32::HandOverToRunningWindow({"ENCRYPT", Windows("next.txt")}));
    EXPECT_FALSE(win32::HandOverToRunningWindow({}));
    // wParam TRUE means the session really ends. The checks follow directly, with no Pump between
    // them.
    SendMessageW(frmMain.Handle(), WM_ENDSESSION, TRUE, 0);
    ExpectStoppedInTheFirstFile(big);
}

TEST_F(Win32WindowTest, HelpOpensTheHelpFileInTheProgramsFolder) {
    TfrmMain& frmMain = Open();
    struct Call {
        std::wstring verb, file, parameters, directory;
    };
    std::vector<Call> calls;
    // answer is what the replaced ShellOpen returns, so the help file is never opened. 0 is taken
    // as success and shows no message.
    DWORD answer = 0;
    frmMain.ShellOpen = [&](HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory) {
        EXPECT_EQ(owner, frmMain.Handle());
        calls.push_back({verb, file, parameters, directory});
        return answer;
    };
    const std::wstring folder = platform::Widen(platform::OwnExecutableDirectory());
    // The help command opens VORNAL_HELP.CHM in the test program's own folder, with the verb
    // "open", the parameters "1" and that folder as working directory.
    Menu(frmMain.Handle(), MenuEntry(frmMain.Handle(), L"帮助"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, folder + L"\\VORNAL_HELP.CHM");
    EXPECT_EQ(calls[0].parameters, L"1");
    EXPECT_EQ(calls[0].directory, folder);
    EXPECT_TRUE(messages_.empty());

    // F1, and a failure said in words.
    answer = ERROR_FILE_NOT_FOUND;
    // With ShellOpen returning ERROR_FILE_NOT_FOUND, F1 through TakeDialogKey calls it again. One
    // message then shows, starting with 无法打开帮助文件 and the file's full path.
    MSG f1{frmMain.Handle(), WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_TRUE(frmMain.TakeDialogKey(f1));
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].starts_with(L"无法打开帮助文件：\n" + folder + L"\\VORNAL_HELP.CHM"))
        << platform::Narrow(messages_[0]);
}

TEST_F(Win32WindowTest, PasswordFieldFollowsItsBoxAndTakesOnlyWhatFitsTheHeader) {
    Open();
    const HWND box = Control(L"b_pwd");
    const HWND field = Control(L"E_pwd");
    // Checking b_pwd enables the field and moves the focus to it.
    Click(box);
    EXPECT_TRUE(IsWindowEnabled(field));
    EXPECT_EQ(GetFocus(), field);
    // At 2 CP936 bytes per character, 10 characters give 20 bytes. Adding x would make 21, so the
    // field keeps the 20-byte text.
    SetWindowTextW(field, L"密码密码密码密码密码");  // 20 CP936 bytes
    SetWindowTextW(field, L"密码密码密码密码密码x");
    EXPECT_EQ(TextOf(field), L"密码密码密码密码密码");
    // A text with a character CP936 lacks is refused whole. Even its "pw" is not kept; the earlier
    // text stays.
    SetWindowTextW(field, L"pw\U0001F600");  // no CP936 character
    EXPECT_EQ(TextOf(field), L"密码密码密码密码密码");
    // Unchecking disables the field but keeps its text.
    Click(box);
    EXPECT_FALSE(IsWindowEnabled(field));
    EXPECT_FALSE(TextOf(field).empty());
}

TEST_F(Win32WindowTest, TheDialogKeyboardMovesAndPresses) {
    TfrmMain& frmMain = Open();
    // Each key goes first to TakeDialogKey. Only a key it does not take is translated and
    // dispatched to the focused control. A Pump then lets posted results arrive.
    const auto key = [&](UINT virtualKey) {
        MSG down{GetFocus(), WM_KEYDOWN, virtualKey, 0, 0, {}};
        if (!frmMain.TakeDialogKey(down)) {
            TranslateMessage(&down);
            DispatchMessageW(&down);
        }
        Pump();
    };
    SetFocus(Control(L"B_lock"));
    // Down from the first radio button checks and focuses 解密, as in a dialog's radio group.
    key(VK_DOWN);
    EXPECT_TRUE(Checked(Control(L"b_unlock")));
    EXPECT_EQ(GetFocus(), Control(L"b_unlock"));
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), Control(L"b_grade"));
    // The grade shows under the slider as the keyboard moves it.
    key(VK_RIGHT);
    const HWND tip = GradeTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    // Right moved the grade from 9 to 10, and the tip shows the new value.
    EXPECT_EQ(TipText(tip, frmMain.Handle(), Control(L"b_grade")), L"加密等级 10");
    int chosen = 0;
    frmMain.ChooseFiles = [&](HWND, const std::wstring&) {
        ++chosen;
        return std::vector<std::string>();
    };
    SetFocus(Control(L"b_chose"));
    // Enter on a focused button presses it, so ChooseFiles runs once.
    key(VK_RETURN);
    EXPECT_EQ(chosen, 1);
}

// A name relative to the second start's folder arrives absolute: the running
// window would look it up in its own folder.
TEST_F(Win32WindowTest, ASecondStartHandsItsFilesToTheRunningWindow) {
    TfrmMain& frmMain = Open({"ENCRYPT", "a.txt"});
    const std::filesystem::path started = std::filesystem::current_path();
    // The current folder becomes the scratch folder during the hand-overs. Relative b.txt and
    // d.txt are made absolute against it, while the window's own a.txt stays relative.
    std::filesystem::current_path(testing_support::FsPath(Path("")));
    ASSERT_TRUE(win32::HandOverToRunningWindow({"ENCRYPT", "b.txt", Windows("c.txt")}));
    ASSERT_TRUE(win32::HandOverToRunningWindow({"DECRYPT", "d.txt"}));
    // Without files it only brings the window back.
    EXPECT_TRUE(win32::HandOverToRunningWindow({"ENCRYPT"}));
    // Restored, so later tests resolve relative paths from the folder they started in.
    std::filesystem::current_path(started);
    std::vector<std::string> paths, operations;
    for (const Row& row : RowsOf(Control(L"L_filelist"))) {
        paths.push_back(row.path);
        operations.push_back(row.operation);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", Windows("b.txt"), Windows("c.txt"),
                                               Windows("d.txt")}));
    // Each hand-over keeps its own operation word, so d.txt is listed as 解密 among 加密 rows.
    EXPECT_EQ(operations, (std::vector<std::string>{"加密", "加密", "加密", "解密"}));
    (void)frmMain;
}

// A start while the window waits in the tray brings it back to the front, with the
// focus where it was; at start the focus is on the first control.
TEST_F(Win32WindowTest, ALaterStartBringsTheHiddenWindowBackWithItsFocus) {
    TfrmMain& frmMain = Open();
    const HWND window = frmMain.Handle();
    EXPECT_EQ(GetFocus(), Control(L"B_lock"));
    for (const std::vector<std::string>& start :
         {std::vector<std::string>{"ENCRYPT", Windows("a.txt")}, std::vector<std::string>{}}) {
        SetFocus(Control(L"b_replace"));
        // Minimised, then hidden. The hand-over must restore it, make it the foreground window and
        // put the focus back on b_replace.
        ShowWindow(window, SW_MINIMIZE);
        ShowWindow(window, SW_HIDE);
        Pump();
        ASSERT_FALSE(IsWindowVisible(window));
        ASSERT_TRUE(win32::HandOverToRunningWindow(start));
        Pump();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(GetFocus(), Control(L"b_replace"));
    }
    // The loop hands over once with a file and once without. Only the file adds a row.
    EXPECT_EQ(RowsOf(Control(L"L_filelist")).size(), 1u);
}

// A failed row carries the warning sign and its whole path and result as its
// tooltip; in high contrast the labels and the failed rows keep the system's
// colours, and the design's come back when it is switched off.
TEST_F(Win32WindowTest, AFailedRowIsMarkedAndHighContrastKeepsTheSystemsColours) {
    WriteFileBytes(Path("a.txt"), "a");
    // a.txt exists and missing.txt does not, so row 1 fails.
    TfrmMain& frmMain = Open({"ENCRYPT", Windows("a.txt"), Windows("missing.txt")});
    const HWND window = frmMain.Handle();
    std::vector<win32::TaskbarState> states;
    int lastPercent = -1;
    // Records each change of taskbar state, ignoring repeats. It keeps the last percent given with
    // a state other than None.
    frmMain.ShowTaskbarProgress = [&](HWND from, win32::TaskbarState state, int percent) {
        EXPECT_EQ(from, window);
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
        lastPercent = state == win32::TaskbarState::None ? lastPercent : percent;
    };
    RunBatch();
    // The taskbar button: green while the batch runs, red from the failure on,
    // cleared at its end.
    EXPECT_EQ(states, (std::vector<win32::TaskbarState>{win32::TaskbarState::Normal,
                                                        win32::TaskbarState::Error,
                                                        win32::TaskbarState::None}));
    EXPECT_EQ(lastPercent, 100);
    const HWND list = Control(L"L_filelist");
    // The small image list holds one image. Only the failed row uses it (image 0); the other row
    // shows no image.
    EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(list, LVSIL_SMALL)), 1);
    for (const int row : {0, 1}) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ASSERT_TRUE(ListView_GetItem(list, &item));
        EXPECT_EQ(item.iImage, row == 1 ? 0 : I_IMAGENONE) << row;
    }
    wchar_t text[1024] = {};
    // LVN_GETINFOTIPW is sent as the list would send it for row 1. The window fills the tip with
    // the full path, a newline and the row's status.
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = list;
    tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = text;
    tip.cchTextMax = 1024;
    tip.iItem = 1;
    SendMessageW(window, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    const std::vector<Row> rows = RowsOf(list);
    EXPECT_EQ(platform::Narrow(text), Windows("missing.txt") + "\n" + rows[1].status);
    EXPECT_NE(rows[1].status.find("---耗时"), std::string::npos);

    struct Look {
        bool highContrast;
        COLORREF background, text, failedRow;
    };
    // Three looks in turn: the design's, high contrast, then the design's again. Each is switched
    // by replacing HighContrast and sending WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST.
    const COLORREF design = RGB(214, 213, 192);
    for (const Look& look :
         {Look{false, design, GetSysColor(COLOR_WINDOWTEXT), RGB(153, 0, 0)},
          Look{true, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), CLR_DEFAULT},
          Look{false, design, GetSysColor(COLOR_WINDOWTEXT), RGB(153, 0, 0)}}) {
        SCOPED_TRACE(look.highContrast ? "high contrast" : "the design's");
        frmMain.HighContrast = [&look] { return look.highContrast; };
        SendMessageW(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        const HDC context = GetDC(window);
        // WM_CTLCOLORSTATIC for the label RzLabel3 returns the brush and sets the context's
        // colours. The brush colour and both context colours must match the look.
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                         reinterpret_cast<LPARAM>(Control(L"RzLabel3"))));
        LOGBRUSH fill{};
        ASSERT_NE(GetObjectW(brush, sizeof fill, &fill), 0);
        EXPECT_EQ(fill.lbColor, look.background);
        EXPECT_EQ(GetBkColor(context), look.background);
        EXPECT_EQ(GetTextColor(context), look.text);
        ReleaseDC(window, context);
        // Custom draw at item prepaint for row 1, the failed one. With the design's look its text
        // is RGB(153,0,0). In high contrast clrText stays CLR_DEFAULT, so the list draws it in the
        // system's colour.
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.hwndFrom = list;
        draw.nmcd.hdr.idFrom = tip.hdr.idFrom;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = 1;
        draw.clrText = CLR_DEFAULT;
        SendMessageW(window, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
        EXPECT_EQ(draw.clrText, look.failedRow);
    }
}

// A path too long for its column keeps its drive and its file's name, with "..."
// for folders between; one that fits is shown whole.
TEST_F(Win32WindowTest, LongPathsAreShortenedInTheirMiddle) {
    Open();
    const HWND list = Control(L"L_filelist");
    const HDC context = GetDC(list);
    // The list's font is selected into the context, so widths are measured as the first column
    // draws them.
    SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    const int width = ListView_GetColumnWidth(list, 0);
    const std::wstring path = L"C:\\users\\root\\Documents\\季度资料\\2026年第三季度\\报告.doc";
    const std::wstring shown = win32::ShortenedPath(context, path, width);
    EXPECT_TRUE(shown.starts_with(L"C:\\")) << platform::Narrow(shown);
    EXPECT_TRUE(shown.ends_with(L"\\报告.doc")) << platform::Narrow(shown);
    EXPECT_NE(shown.find(L"..."), std::wstring::npos) << platform::Narrow(shown);
    SIZE size{};
    GetTextExtentPoint32W(context, shown.c_str(), static_cast<int>(shown.size()), &size);
    // The shortened text must fit the first column's width in that font. A path that fits comes
    // back unchanged.
    EXPECT_LE(size.cx, width);
    EXPECT_EQ(win32::ShortenedPath(context, L"C:\\a.txt", width), L"C:\\a.txt");
    ReleaseDC(list, context);
}

// The tray icon's menu brings the window back or quits; a batch left to run in
// the tray ends with a notice of its counts, one run in view with none.
TEST_F(Win32WindowTest, TheTrayMenuAndTheNoticeOfABatchRunHidden) {
    WriteFileBytes(Path("a.txt"), "a");
    TfrmMain& frmMain = Open({"ENCRYPT", Windows("a.txt"), Windows("missing.txt")});
    const HWND window = frmMain.Handle();
    std::vector<std::wstring> notices;
    frmMain.ShowTrayNotice = [&](HWND from, const std::wstring& text) {
        EXPECT_EQ(from, window);
        notices.push_back(text);
    };
    // The tray menu has three positions. The first, 显示 Quorvel, is the default; the third carries
    // the same command ID as the tools menu's 退出.
    const HMENU tray = frmMain.TrayMenu();
    ASSERT_EQ(GetMenuItemCount(tray), 3);
    wchar_t caption[64] = {};
    GetMenuStringW(tray, 0, caption, 64, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"显示 Quorvel");
    EXPECT_EQ(GetMenuDefaultItem(tray, FALSE, 0), GetMenuItemID(tray, 0));
    GetMenuStringW(tray, 2, caption, 64, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"退出");
    EXPECT_EQ(static_cast<int>(GetMenuItemID(tray, 2)), MenuEntry(window, L"退出"));

    // Hidden, the batch is started by sending b_start's ID as a command. Its end gives one notice
    // counting one done and one failed. After the tray's first entry shows the window again, a
    // second batch adds no notice.
    ShowWindow(window, SW_HIDE);
    Menu(window, GetDlgCtrlID(Control(L"b_start")));
    ASSERT_TRUE(PumpUntil([&] { return !frmMain.BatchRunning(); }, kBatchTimeout));
    EXPECT_EQ(notices, std::vector<std::wstring>{L"已完成 1 个文件,失败 1 个"});
    Menu(window, static_cast<int>(GetMenuItemID(tray, 0)));
    Pump();
    EXPECT_TRUE(IsWindowVisible(window));
    RunBatch();
    EXPECT_EQ(notices.size(), 1u);
}

// quorvel.exe --help, shown in a message box, speaks of Explorer and cmd in the
// window's language, not of terminals and displays.
TEST(Win32Help, SpeaksOfExplorerAndCmdInTheWindowsLanguage) {
    struct Case {
        platform::Language language;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {platform::Language::Chinese,
         {"资源管理器", "用 Quorvel 加密", "通知区域", "命令提示符", "quorvel-cli.exe",
          "%USERPROFILE%"}},
        {platform::Language::TraditionalChinese,
         {"檔案總管", "用 Quorvel 加密", "通知區域", "命令提示字元", "quorvel-cli.exe",
          "%USERPROFILE%"}},
        {platform::Language::English,
         {"Explorer", "Encrypt with Quorvel", "notification area", "Command Prompt",
          "quorvel-cli.exe", "%USERPROFILE%", "report_加密.doc"}},
    };
    for (const Case& c : cases) {
        // For each language, the help text from kWindowsHelp must contain that language's terms
        // and none of the listed Linux ones. The English text also names a result with the suffix
        // _加密. Chinese is restored at the end for later tests.
        platform::UseLanguage(c.language);
        const std::string help = platform::Translate(kWindowsHelp);
        for (const char* words : c.words) {
            EXPECT_NE(help.find(words), std::string::npos) << words;
        }
        for (const char* words : {"terminal", "display", "xdg-open", ".bashrc"}) {
            EXPECT_EQ(help.find(words), std::string::npos) << words;
        }
    }
    platform::UseLanguage(platform::Language::Chinese);
}

TEST_F(Win32WindowTest, AboutShowsTheVersionAndThePictureInOneWindow) {
    TfrmMain& frmMain = Open();
    // The about window is built from the picture's JPEG bytes and given to the main window.
    // SetAboutWindow(nullptr) at the end detaches it before frmAbout goes out of scope.
    TfrmAbout frmAbout(GetModuleHandleW(nullptr), frmMain.Handle(), AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    const HWND about = frmAbout.Handle();
    EXPECT_FALSE(IsWindowVisible(about));
    SetFocus(Control(L"b_replace"));
    // Choosing 关于... twice shows the same window. No second TfrmAbout window follows it among the
    // top-level windows.
    for (int time = 0; time < 2; ++time) {
        Menu(frmMain.Handle(), MenuEntry(frmMain.Handle(), L"关于..."));
        Pump();
        EXPECT_TRUE(IsWindowVisible(about));
    }
    EXPECT_EQ(FindWindowExW(nullptr, about, L"TfrmAbout", nullptr), nullptr);
    EXPECT_EQ(TextOf(about), L"关于");
    EXPECT_EQ(TextOf(win32::FindControl(about, L"RzLabel1")), L"Quorvel");
    EXPECT_EQ(TextOf(win32::FindControl(about, L"RzLabel2")), L"版本");
    EXPECT_EQ(TextOf(win32::FindControl(about, L"L_ver")), L"1.2.0.0");
    EXPECT_EQ(TextOf(win32::FindControl(about, L"RzLabel7")), L"网站");
    EXPECT_NE(TextOf(win32::FindControl(about, L"RzURLLabel1")).find(L"quorvel"),
              std::wstring::npos);

    const auto picture = reinterpret_cast<HBITMAP>(
        SendMessageW(win32::FindControl(about, L"Image1"), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(picture, nullptr);
    DIBSECTION pixels{};
    // GetObjectW returns the full DIBSECTION size only for a DIB section. So the picture is such a
    // section, 129 by 129 pixels.
    ASSERT_EQ(GetObjectW(picture, sizeof pixels, &pixels), static_cast<int>(sizeof pixels));
    EXPECT_EQ(pixels.dsBm.bmWidth, 129);
    EXPECT_EQ(pixels.dsBm.bmHeight, 129);
    // A drawing, not one flat colour.
    const auto* first = static_cast<const std::uint32_t*>(pixels.dsBm.bmBits);
    // The pixels are read as 32-bit values with the top byte masked off. The search stops at the
    // first colour that differs from the first pixel.
    bool varies = false;
    for (int i = 0; i < 129 * 129 && !varies; ++i) {
        varies = (first[i] & 0xFFFFFF) != (first[0] & 0xFFFFFF);
    }
    EXPECT_TRUE(varies);
    // An empty byte span decodes to no picture.
    EXPECT_EQ(win32::DecodePicture(std::span<const unsigned char>()), nullptr);

    // OK hides the about window but keeps it for the next 关于.... The focus returns after a Pump.
    Click(win32::FindControl(about, L"B_ok"));
    EXPECT_FALSE(IsWindowVisible(about));
    EXPECT_TRUE(IsWindow(about));
    // The focus is back where it was before 关于.
    Pump();
    EXPECT_EQ(GetFocus(), Control(L"b_replace"));
    frmMain.SetAboutWindow(nullptr);
}

// What a screen reader reads after each control's name, the Linux window's texts,
// given again in the language the menu switches to.
TEST_F(Win32WindowTest, EveryControlCarriesTheLinuxWindowsDescription) {
    TfrmMain& frmMain = Open();
    TfrmAbout frmAbout(GetModuleHandleW(nullptr), frmMain.Handle(), AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    std::map<std::wstring, std::wstring> described;
    // DescribeControl is replaced on both windows by a recorder keyed by design name. A control
    // without one is keyed "(unnamed)".
    const auto record = [&described](HWND control, const std::wstring& text) {
        const wchar_t* name = win32::ControlName(control);
        described[name != nullptr ? name : L"(unnamed)"] = text;
    };
    frmMain.DescribeControl = record;
    frmAbout.DescribeControl = record;
    struct Description {
        const wchar_t* control;
        const wchar_t* chinese;
        const wchar_t* english;
    };
    const Description descriptions[] = {
        {L"B_lock", L"之后加入列表的文件将被加密",
         L"Files added to the list from now on will be encrypted"},
        {L"b_unlock", L"之后加入列表的文件将被解密",
         L"Files added to the list from now on will be decrypted"},
        {L"b_grade", L"1（低）到 20（高）", L"1 (low) to 20 (high)"},
        {L"b_pwd", L"使用密码", L"Use a password"},
        {L"E_pwd", L"最多 20 字节（GBK 编码，一个汉字占 2 字节）",
         L"At most 20 bytes in GBK (ASCII 1 byte each, Chinese 2)"},
        {L"b_start", L"依次处理列表中的所有文件", L"Process every file of the list in turn"},
        {L"b_exit", L"关闭窗口，退出程序", L"Close the window and quit the program"},
        {L"RzURLLabel1", L"在浏览器中打开网站", L"Open the website in the browser"},
    };
    // kN14 gives the English descriptions and kN12 the Chinese ones. described is cleared before
    // each switch, so the size check counts only what that switch described: exactly the eight
    // listed controls.
    for (const int language : {kN14, kN12}) {
        described.clear();
        Menu(frmMain.Handle(), language);
        Pump();
        EXPECT_EQ(described.size(), std::size(descriptions));
        for (const Description& description : descriptions) {
            EXPECT_EQ(described[description.control],
                      language == kN14 ? description.english : description.chinese)
                << platform::Narrow(description.control);
        }
    }
    // The test ends on kN11 and Chinese, and the about window is detached before frmAbout goes out
    // of scope.
    Menu(frmMain.Handle(), kN11);
    Pump();
    platform::UseLanguage(platform::Language::Chinese);
    frmMain.SetAboutWindow(nullptr);
}

// Where the system has no annotation service, or one that takes nothing (Wine's
// stub), a description is passed over and the window starts and works as before.
TEST_F(Win32WindowTest, AMissingAnnotationServiceIsPassedOverQuietly) {
    // A hidden edit child of the desktop serves as the field to describe, apart from the main
    // window.
    const HWND field = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD, 0, 0, 10, 10, GetDesktopWindow(),
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    int opened = 0;
    {
        // The opener reports no service. Every Set then fails, including one for a null window,
        // while the opener runs only once.
        win32::AccessibleDescriptions missing([&opened](IAccPropServices** service) {
            ++opened;
            *service = nullptr;
            return REGDB_E_CLASSNOTREG;
        });
        EXPECT_FALSE(missing.Set(field, L"说明"));
        EXPECT_FALSE(missing.Set(field, L"说明"));
        // Looked for once, not at every control.
        EXPECT_EQ(opened, 1);
        // A null window is refused as well.
        EXPECT_FALSE(missing.Set(nullptr, L"说明"));
    }
    // The system's own service: what it takes, a screen reader reads back.
    {
        win32::AccessibleDescriptions system;
        const bool taken = system.Set(field, L"说明");
        IAccessible* accessible = nullptr;
        // The description is read back through IAccessible only when the system's service took it.
        // The printf shows which case ran.
        if (taken && SUCCEEDED(AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT),
                                                          __uuidof(IAccessible),
                                                          reinterpret_cast<void**>(&accessible)))) {
            VARIANT self{};
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR text = nullptr;
            EXPECT_EQ(accessible->get_accDescription(self, &text), S_OK);
            EXPECT_STREQ(text, L"说明");
            SysFreeString(text);
            accessible->Release();
        }
        std::printf("The system's annotation service %s the description\n",
                    taken ? "took" : "did not take");
    }
    DestroyWindow(field);
    // The window, described through that service, starts and runs a batch.
    WriteFileBytes(Path("a.txt"), "abc");
    // With the service as the system offers it, the window opens and encrypts a.txt into a_加密.txt.
    Open({"ENCRYPT", Windows("a.txt")});
    RunBatch();
    EXPECT_TRUE(PathExists(Path("a_加密.txt")));
}

// Explorer gives a verb's drop target the whole selection at once: the files come
// out in its order with the verb's operation; what carries no files is refused.
struct DropCase {
    // A case's fields, in order: the test's name, the operation word given to the target, the
    // number of files, the data object's kind, and whether the drop must succeed.
    const char* name;
    const char* operationWord;
    int files;
    DataKind kind;
    bool taken;
};

class SelectionDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(SelectionDropTest, GivesTheSelectionInExplorersOrderOrRefusesIt) {
    const DropCase& drop = GetParam();
    const std::vector<std::wstring> names = SelectionNames("C:\\users\\试验", drop.files);
    SelectionData data(names, drop.kind);
    std::vector<std::vector<std::string>> taken;
    // Created with new and ended when Release returns 0, so the test holds its only reference. The
    // taker records each command line and accepts it.
    auto* target = new win32::SelectionDropTarget(drop.operationWord,
                                                  [&taken](std::vector<std::string> commandLine) {
                                                      taken.push_back(std::move(commandLine));
                                                      return true;
                                                  });
    // All three effects are offered. The target answers copy, or none when the object has no
    // CF_HDROP.
    const DWORD offered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Entering, only the format is known; the files are read on the drop.
    const DWORD entered = drop.kind == DataKind::NoFileList ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    DWORD effect = offered;
    EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, entered);
    effect = offered;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, entered);
    effect = offered;
    // Drop reads the files. It succeeds with DROPEFFECT_COPY only for a readable, non-empty list.
    // The taker then gets one command line: the operation word followed by each name, narrowed, in
    // Explorer's order.
    const HRESULT dropped = target->Drop(&data, 0, POINTL{}, &effect);
    EXPECT_EQ(SUCCEEDED(dropped), drop.taken);
    EXPECT_EQ(effect, drop.taken ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    if (drop.taken) {
        ASSERT_EQ(taken.size(), 1u);
        std::vector<std::string> commandLine{drop.operationWord};
        for (const std::wstring& name : names) {
            commandLine.push_back(platform::Narrow(name));
        }
        EXPECT_EQ(taken[0], commandLine);
    } else {
        EXPECT_TRUE(taken.empty());
    }
    // Release reaches 0, so the target keeps no reference to itself after the drop.
    EXPECT_EQ(target->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionDropTest,
    ::testing::Values(DropCase{"ThirtyToEncrypt", "ENCRYPT", 30, DataKind::Files, true},
                      DropCase{"EightToDecrypt", "DECRYPT", 8, DataKind::Files, true},
                      DropCase{"OneFile", "ENCRYPT", 1, DataKind::Files, true},
                      DropCase{"NoFileList", "ENCRYPT", 8, DataKind::NoFileList, false},
                      DropCase{"UnreadableFileList", "ENCRYPT", 8, DataKind::Unreadable, false},
                      DropCase{"EmptyFileList", "DECRYPT", 0, DataKind::Files, false}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(SelectionDrop, ANullOrRefusedDropLeavesNothingBehind) {
    bool called = false;
    // This taker refuses everything. With a null data object, DragEnter answers S_OK with no
    // effect, Drop fails and the taker is never called.
    auto* target = new win32::SelectionDropTarget("ENCRYPT", [&called](std::vector<std::string>) {
        called = true;
        return false;
    });
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(nullptr, 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_TRUE(FAILED(target->Drop(nullptr, 0, POINTL{}, &effect)));
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_FALSE(called);
    // A selection the taker refuses is not reported copied.
    SelectionData data(SelectionNames("C:\\试验", 3), DataKind::Files);
    // Three readable files go to the refusing taker. It runs, but Drop fails and reports no
    // effect.
    effect = DROPEFFECT_COPY;
    EXPECT_TRUE(FAILED(target->Drop(&data, 0, POINTL{}, &effect)));
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(called);
    // A null effect pointer makes DragEnter fail.
    EXPECT_TRUE(FAILED(target->DragEnter(&data, 0, POINTL{}, nullptr)));
    IUnknown* unknown = nullptr;
    // QueryInterface for IUnknown adds a reference, so that Release returns 1. IDataObject is not
    // offered, and the out pointer is set to null.
    EXPECT_EQ(target->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 1u);
    void* other = nullptr;
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(target->Release(), 0u);
}

// COM starts the server with -Embedding alone; after an operation word that is a file.
TEST(SelectionDrop, OnlyCOMsOwnStartServesTheVerbs) {
    using Words = std::vector<std::string>;
    // -Embedding or /Embedding alone is a server start. No words, an operation word before it, or
    // a file after it are not.
    EXPECT_TRUE(win32::IsComServerStart(Words{"-Embedding"}));
    EXPECT_TRUE(win32::IsComServerStart(Words{"/Embedding"}));
    EXPECT_FALSE(win32::IsComServerStart(Words{}));
    EXPECT_FALSE(win32::IsComServerStart(Words{"ENCRYPT", "-Embedding"}));
    EXPECT_FALSE(win32::IsComServerStart(Words{"-Embedding", "a.txt"}));
}

// As Explorer uses an installed verb: COM starts quorvel.exe -Embedding for the
// verb's class, and the selection dropped on it joins the running window's list
// in Explorer's order with the verb's operation, 8 files to decrypt, then 30 to
// encrypt.
TEST_F(Win32WindowTest, AnExplorerSelectionReachesTheRunningWindowInItsOrder) {
    struct Verb {
        const CLSID& verbClass;
        const wchar_t* key;
        int files;
        const char* operation;
    };
    const Verb verbs[] = {
        {win32::kDecryptVerbClass,
         L"Software\\Classes\\CLSID\\{5ea5188b-0646-44c4-830c-a616ef515025}", 8, "解密"},
        {win32::kEncryptVerbClass,
         L"Software\\Classes\\CLSID\\{a0df1114-c7f9-4884-b1ed-319f6c9e1e74}", 30, "加密"},
    };
    // Both classes' keys are given to VerbServerRegistration before the window opens and before
    // any CoCreateInstance below.
    const VerbServerRegistration registration({verbs[0].key, verbs[1].key});
    TfrmMain& frmMain = Open();
    std::vector<std::string> paths, operations;
    for (const Verb& verb : verbs) {
        const std::vector<std::wstring> names =
            SelectionNames(Windows("选中" + std::to_string(verb.files)), verb.files);
        IDropTarget* target = nullptr;
        // CLSCTX_LOCAL_SERVER asks COM for the target in another process. The calls below reach it
        // through COM.
        ASSERT_EQ(CoCreateInstance(verb.verbClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget,
                                   reinterpret_cast<void**>(&target)),
                  S_OK);
        SelectionData data(names, DataKind::Files);
        DWORD effect = DROPEFFECT_COPY;
        EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, POINTL{}, &effect), S_OK);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(target->Drop(&data, 0, POINTL{}, &effect), S_OK);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
        // Released, the server hands the selection over and ends.
        target->Release();
        for (const std::wstring& name : names) {
            paths.push_back(platform::Narrow(name));
            operations.push_back(verb.operation);
        }
        // paths builds up across verbs. After the second verb the running window's list must hold
        // 8 + 30 = 38 rows, with up to 30 s for each verb.
        ASSERT_TRUE(PumpUntil([&] { return RowsOf(Control(L"L_filelist")).size() == paths.size(); },
                              std::chrono::seconds(30)));
    }
    std::vector<std::string> listed, listedOperations;
    for (const Row& row : RowsOf(Control(L"L_filelist"))) {
        listed.push_back(row.path);
        listedOperations.push_back(row.operation);
    }
    EXPECT_EQ(listed, paths);
    EXPECT_EQ(listedOperations, operations);
    (void)frmMain;
}

// A finished row, done or failed, is shown again in the language chosen, with its
// own time.
TEST_F(Win32WindowTest, FinishedRowsChangeLanguageAndBack) {
    WriteFileBytes(Path("a.txt"), "a");
    TfrmMain& frmMain = Open({"ENCRYPT", Windows("a.txt"), Windows("missing.txt")});
    const HWND window = frmMain.Handle();
    RunBatch();
    const std::vector<Row> chinese = RowsOf(Control(L"L_filelist"));
    ASSERT_EQ(chinese.size(), 2u);
    // ResultSummary gives the status without its time: 完成 for a.txt, 无法打开文件 for the missing file.
    EXPECT_EQ(testing_support::ResultSummary(chinese[0].status),
              std::optional<std::string>("完成"));
    EXPECT_EQ(testing_support::ResultSummary(chinese[1].status),
              std::optional<std::string>("无法打开文件"));
    Menu(window, kN14);
    Pump();
    // An English status is the summary, " ---took " and the seconds to three decimals. The same
    // seconds must appear in the Chinese status as " <seconds> 秒", so switching keeps the measured
    // time.
    const std::regex english("^(.*) ---took (\\d+\\.\\d{3}) s$");
    const char* englishSummaries[] = {"Done", "Can't open the file"};
    const std::vector<Row> rows = RowsOf(Control(L"L_filelist"));
    for (std::size_t i = 0; i < 2; ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(rows[i].status, parts, english)) << rows[i].status;
        EXPECT_EQ(parts[1].str(), englishSummaries[i]);
        const std::string seconds = std::string(" ").append(parts[2].str()).append(" 秒");
        EXPECT_NE(chinese[i].status.find(seconds), std::string::npos) << chinese[i].status;
    }
    // Back on kN12 the statuses equal the first Chinese ones exactly.
    Menu(window, kN12);
    Pump();
    const std::vector<Row> back = RowsOf(Control(L"L_filelist"));
    EXPECT_EQ(back[0].status, chinese[0].status);
    EXPECT_EQ(back[1].status, chinese[1].status);
    // The prefix's other tests start from the system's choice.
    Menu(window, kN11);
    Pump();
    platform::UseLanguage(platform::Language::Chinese);
}

// 辅助功能 > 语言 > 繁體中文, English and back: both windows change at once, and the choice
// is kept for the next start.
TEST_F(Win32WindowTest, LanguageSwitchesThroughTheMenuAtOnce) {
    TfrmMain& frmMain = Open({"ENCRYPT", Path("a.txt")});
    TfrmAbout frmAbout(GetModuleHandleW(nullptr), frmMain.Handle(), AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    const HWND window = frmMain.Handle();
    // Each text in Simplified Chinese, Traditional Chinese and English.
    struct Caption {
        const wchar_t* control;
        // Indexed 0 Simplified Chinese, 1 Traditional Chinese, 2 English, the same order as
        // others[].
        const wchar_t* text[3];
    };
    const Caption captions[] = {
        {L"B_lock", {L"加密", L"加密", L"Lock"}},
        {L"b_unlock", {L"解密", L"解密", L"Open"}},
        {L"b_pwd", {L"启用", L"啟用", L"Use"}},
        {L"b_replace", {L"替换原文件", L"取代原檔案", L"Replace source"}},
        {L"b_chose", {L"选择文件", L"選擇檔案", L"Choose files"}},
        {L"b_start", {L"开始", L"開始", L"Start"}},
        {L"b_exit", {L"离开", L"離開", L"Exit"}},
        {L"RzGroupBox3", {L"加密等级", L"加密等級", L"Grade"}},
        {L"RzGroupBox4", {L"密码识别", L"密碼保護", L"Password"}},
    };
    struct Others {
        int entry;
        const char* code;
        const wchar_t* menu;
        const char* operation;
        const char* status;
        const wchar_t* about;
        const wchar_t* ok;
    };
    // For each language: its menu command, the code stored for it, the menu's title, the waiting
    // row's operation and status, and the about window's title and OK caption.
    const Others others[] = {
        {kN12, "zh_CN", L"辅助功能", "加密", "等待", L"关于", L"确定"},
        {kN13, "zh_TW", L"輔助功能", "加密", "等待", L"關於", L"確定"},
        {kN14, "en", L"Tools", "Lock", "Waiting", L"About", L"OK"},
    };
    // Checks that every caption, the menu title, the single row, and the about window's title and
    // button are all in the given language at once.
    const auto expectLanguage = [&](std::size_t language) {
        for (const Caption& caption : captions) {
            EXPECT_EQ(TextOf(Control(caption.control)), caption.text[language])
                << platform::Narrow(caption.control);
        }
        const Others& other = others[language];
        wchar_t title[32] = {};
        GetMenuStringW(GetMenu(window), 0, title, 32, MF_BYPOSITION);
        EXPECT_STREQ(title, other.menu);
        const std::vector<Row> rows = RowsOf(Control(L"L_filelist"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].operation, other.operation);
        EXPECT_EQ(rows[0].status, other.status);
        EXPECT_EQ(TextOf(frmAbout.Handle()), other.about);
        EXPECT_EQ(TextOf(win32::FindControl(frmAbout.Handle(), L"B_ok")), other.ok);
    };
    expectLanguage(0);
    // Traditional Chinese, English, then back to Simplified Chinese.
    for (const std::size_t language : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
        // Order 1, 2, 0, so the last switch returns to Simplified Chinese. After each switch the
        // stored setting must already hold its code.
        Menu(window, others[language].entry);
        Pump();
        expectLanguage(language);
        EXPECT_EQ(platform::ReadUserSetting("language"),
                  std::optional<std::string>(others[language].code));
    }
    // The prefix's other tests start from the system's choice.
    Menu(window, kN11);
    // Chinese is restored, and the about window is detached before frmAbout goes out of scope.
    Pump();
    platform::UseLanguage(platform::Language::Chinese);
    frmMain.SetAboutWindow(nullptr);
}

}  // namespace
