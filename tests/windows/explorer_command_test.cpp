// quorvel-shell.dll, Quorvel in Windows 11 Explorer's first right-click menu, loaded
// as Explorer loads it: its class factory, the entry and its three commands in both
// languages, when each shows, and the selection each hands over, whole and in
// Explorer's order, to the running window, or 检查's report in a message.
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Executable.h"
#include "platform/Translate.h"
#include "platform/UserSettings.h"
#include "platform/windows/Utf16.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/Win32WindowFixture.h"
#include "ui/win32/ComObject.h"
#include "ui/win32/VerbServer.h"
#include "ui/win32/shell/ExplorerCommand.h"
#include "windowlogic/CheckReport.h"

namespace {

using namespace win32_window_test;
using testing_support::WriteFileBytes;

// A COM reference, released when it goes.
template <class Interface>
class Held {
  public:
    Held() = default;
    explicit Held(Interface* object) : object_(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    Interface* Get() const { return object_; }
    Interface* operator->() const { return object_; }
    Interface** Out() { return &object_; }
    void** OutAny() { return reinterpret_cast<void**>(&object_); }

  private:
    Interface* object_ = nullptr;
};

std::wstring Taken(LPWSTR text) {
    std::wstring copy = text == nullptr ? L"" : text;
    CoTaskMemFree(text);
    return copy;
}

// The library beside the test, as Explorer loads it from the program's folder.
class ShellLibrary {
  public:
    ShellLibrary()
        : module_(LoadLibraryW(
              (platform::Widen(platform::OwnExecutableDirectory()) + L"\\quorvel-shell.dll")
                  .c_str())) {}
    ShellLibrary(const ShellLibrary&) = delete;
    ShellLibrary& operator=(const ShellLibrary&) = delete;
    ~ShellLibrary() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    HRESULT GetClassObject(REFCLSID classId, REFIID id, void** object) const {
        const auto function =
            Export<HRESULT __stdcall(REFCLSID, REFIID, void**)>("DllGetClassObject");
        return function == nullptr ? E_NOTIMPL : function(classId, id, object);
    }
    HRESULT CanUnloadNow() const {
        const auto function = Export<HRESULT __stdcall()>("DllCanUnloadNow");
        return function == nullptr ? E_NOTIMPL : function();
    }
    bool Loaded() const { return module_ != nullptr; }

  private:
    // GetProcAddress gives every export one type; the library's own is its declaration's.
    template <class Function>
    Function* Export(const char* name) const {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_;
};

// The menu's entry, as Explorer makes it from the package's class.
IExplorerCommand* MakeEntry(const ShellLibrary& library) {
    Held<IClassFactory> factory;
    if (FAILED(library.GetClassObject(win32::shell::kExplorerCommandClass, IID_IClassFactory,
                                      factory.OutAny()))) {
        return nullptr;
    }
    IExplorerCommand* entry = nullptr;
    factory->CreateInstance(nullptr, IID_IExplorerCommand, reinterpret_cast<void**>(&entry));
    return entry;
}

// The entry's commands in the menu's order: 加密, 解密, 检查.
std::vector<IExplorerCommand*> CommandsOf(IExplorerCommand* entry) {
    std::vector<IExplorerCommand*> commands;
    Held<IEnumExplorerCommand> list;
    if (FAILED(entry->EnumSubCommands(list.Out()))) {
        return commands;
    }
    IExplorerCommand* command = nullptr;
    ULONG given = 0;
    while (list->Next(1, &command, &given) == S_OK && given == 1) {
        commands.push_back(command);
    }
    return commands;
}

void ReleaseAll(std::vector<IExplorerCommand*>& commands) {
    for (IExplorerCommand* command : commands) {
        command->Release();
    }
    commands.clear();
}

std::wstring TitleOf(IExplorerCommand* command) {
    LPWSTR title = nullptr;
    return SUCCEEDED(command->GetTitle(nullptr, &title)) ? Taken(title) : L"(none)";
}

// A selection as Explorer gives it: a shell item for each path, in this order.
IShellItemArray* SelectionOf(const std::vector<std::wstring>& paths) {
    std::vector<PIDLIST_ABSOLUTE> lists;
    for (const std::wstring& path : paths) {
        const PIDLIST_ABSOLUTE list = ILCreateFromPathW(path.c_str());
        EXPECT_NE(list, nullptr) << platform::Narrow(path);
        if (list != nullptr) {
            lists.push_back(list);
        }
    }
    IShellItemArray* items = nullptr;
    EXPECT_EQ(
        SHCreateShellItemArrayFromIDLists(static_cast<UINT>(lists.size()),
                                          const_cast<PCIDLIST_ABSOLUTE*>(lists.data()), &items),
        S_OK);
    for (PIDLIST_ABSOLUTE list : lists) {
        ILFree(list);
    }
    return items;
}

// A selection as Explorer gives one from a share: items whose file-system path is
// the share's (\\server\share\...). Wine's shell makes no items of such paths, so
// these answer what the menu asks of them, and nothing else.
class SharePathItem final : public win32::ComObject<IShellItem, IID_IShellItem> {
  public:
    explicit SharePathItem(std::wstring path) : path_(std::move(path)) {}

    HRESULT STDMETHODCALLTYPE BindToHandler(IBindCtx*, REFGUID, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetParent(IShellItem**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN kind, LPWSTR* name) override {
        return kind == SIGDN_FILESYSPATH ? SHStrDupW(path_.c_str(), name) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAttributes(SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Compare(IShellItem*, SICHINTF, int*) override { return E_NOTIMPL; }

  private:
    ~SharePathItem() override = default;

    std::wstring path_;
};

class SharePathItems final : public win32::ComObject<IShellItemArray, IID_IShellItemArray> {
  public:
    explicit SharePathItems(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

    HRESULT STDMETHODCALLTYPE BindToHandler(IBindCtx*, REFGUID, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAttributes(SIATTRIBFLAGS, SFGAOF, SFGAOF*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
        *count = static_cast<DWORD>(paths_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetItemAt(DWORD index, IShellItem** item) override {
        if (index >= paths_.size()) {
            return E_INVALIDARG;
        }
        *item = new SharePathItem(paths_[index]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumItems(IEnumShellItems**) override { return E_NOTIMPL; }

  private:
    ~SharePathItems() override = default;

    std::vector<std::wstring> paths_;
};

// The window's language, as its menu saves it, for one test; the saved one after.
class SavedLanguage {
  public:
    explicit SavedLanguage(const std::string& code)
        : before_(platform::ReadUserSetting("language")) {
        platform::WriteUserSetting("language", code);
    }
    SavedLanguage(const SavedLanguage&) = delete;
    SavedLanguage& operator=(const SavedLanguage&) = delete;
    ~SavedLanguage() {
        if (before_) {
            platform::WriteUserSetting("language", *before_);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Quorvel", L"language");
        }
    }

  private:
    std::optional<std::string> before_;
};

class ExplorerCommandTest : public Win32WindowTest {
  protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        ASSERT_TRUE(library_.Loaded()) << "no quorvel-shell.dll beside the test";
        entry_ = MakeEntry(library_);
        ASSERT_NE(entry_, nullptr);
        commands_ = CommandsOf(entry_);
        ASSERT_EQ(commands_.size(), 3u);
    }
    void TearDown() override {
        ReleaseAll(commands_);
        if (entry_ != nullptr) {
            entry_->Release();
        }
        Win32WindowTest::TearDown();
    }

    // A file of the test's folder with these bytes, by its Windows path.
    std::wstring File(const std::string& name, const std::string& bytes) {
        WriteFileBytes(Path(name), bytes);
        return platform::Widen(Windows(name));
    }
    std::wstring Folder(const std::string& name) {
        const std::wstring path = platform::Widen(Windows(name));
        CreateDirectoryW(path.c_str(), nullptr);
        return path;
    }
    static std::string ProtectedBytes() {
        return testing_support::ProtectedBytes(testing_support::HeadText("09", '0', ""), "body", 9);
    }
    static std::string DamagedBytes() {
        return testing_support::ProtectedBytes(testing_support::HeadText("25", '0', ""), "body", 9);
    }

    ShellLibrary library_;
    IExplorerCommand* entry_ = nullptr;
    std::vector<IExplorerCommand*> commands_;
};

enum Command { kEncrypt, kDecrypt, kCheck };

TEST_F(ExplorerCommandTest, TheFactoryMakesOnlyTheEntryAndTheLibraryStaysWhileItLives) {
    Held<IClassFactory> factory;
    ASSERT_EQ(library_.GetClassObject(win32::shell::kExplorerCommandClass, IID_IClassFactory,
                                      factory.OutAny()),
              S_OK);
    void* object = nullptr;
    EXPECT_EQ(library_.GetClassObject(win32::kEncryptVerbClass, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    Held<IUnknown> outer(static_cast<IUnknown*>(entry_));
    entry_->AddRef();
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IExplorerCommand, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDropTarget, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    Held<IUnknown> unknown;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, unknown.OutAny()), S_OK);
    Held<IExplorerCommand> command;
    EXPECT_EQ(unknown->QueryInterface(IID_IExplorerCommand, command.OutAny()), S_OK);
    // Explorer's objects are alive: the library must stay loaded.
    EXPECT_EQ(library_.CanUnloadNow(), S_FALSE);
    GUID name{};
    EXPECT_EQ(entry_->GetCanonicalName(&name), S_OK);
    EXPECT_TRUE(IsEqualGUID(name, win32::shell::kExplorerCommandClass));
}

TEST_F(ExplorerCommandTest, OnceEveryObjectIsGoneTheLibraryMayBeUnloaded) {
    ReleaseAll(commands_);
    entry_->Release();
    entry_ = nullptr;
    EXPECT_EQ(library_.CanUnloadNow(), S_OK);
}

// The entry, its program's icon and its three commands, in the language the window
// speaks; a command has no icon and no commands of its own.
struct LanguageCase {
    const char* name;
    const char* saved;
    std::vector<std::wstring> titles;
};

class ExplorerCommandLanguageTest : public ExplorerCommandTest,
                                    public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ExplorerCommandLanguageTest, TheEntryAndItsCommandsSpeakTheWindowsLanguage) {
    const SavedLanguage language(GetParam().saved);
    EXPECT_EQ(TitleOf(entry_), L"Quorvel");
    LPWSTR icon = nullptr;
    ASSERT_EQ(entry_->GetIcon(nullptr, &icon), S_OK);
    EXPECT_EQ(Taken(icon),
              platform::Widen(platform::OwnExecutableDirectory()) + L"\\quorvel.exe,-1");
    EXPCMDFLAGS flags = 0;
    ASSERT_EQ(entry_->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, static_cast<EXPCMDFLAGS>(ECF_HASSUBCOMMANDS));
    std::vector<std::wstring> titles;
    for (IExplorerCommand* command : commands_) {
        titles.push_back(TitleOf(command));
        ASSERT_EQ(command->GetFlags(&flags), S_OK);
        EXPECT_EQ(flags, static_cast<EXPCMDFLAGS>(ECF_DEFAULT));
        icon = nullptr;
        EXPECT_EQ(command->GetIcon(nullptr, &icon), E_NOTIMPL);
        EXPECT_EQ(icon, nullptr);
        IEnumExplorerCommand* none = nullptr;
        EXPECT_EQ(command->EnumSubCommands(&none), E_NOTIMPL);
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(titles, GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ExplorerCommandLanguageTest,
    ::testing::Values(LanguageCase{"chinese", "zh_CN", {L"加密", L"解密", L"检查"}},
                      LanguageCase{"english", "en", {L"Encrypt", L"Decrypt", L"Check"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExplorerCommandTest, TheCommandListSkipsResetsAndCopies) {
    Held<IEnumExplorerCommand> list;
    ASSERT_EQ(entry_->EnumSubCommands(list.Out()), S_OK);
    IExplorerCommand* got[3] = {};
    ULONG given = 0;
    EXPECT_EQ(list->Skip(1), S_OK);
    Held<IEnumExplorerCommand> copy;
    ASSERT_EQ(list->Clone(copy.Out()), S_OK);
    // Asked for three after one skipped: two come, and the list says it ran out.
    EXPECT_EQ(list->Next(3, got, &given), S_FALSE);
    ASSERT_EQ(given, 2u);
    EXPECT_EQ(TitleOf(got[0]), TitleOf(commands_[kDecrypt]));
    EXPECT_EQ(TitleOf(got[1]), TitleOf(commands_[kCheck]));
    got[0]->Release();
    got[1]->Release();
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(TitleOf(got[0]), TitleOf(commands_[kDecrypt]));
    got[0]->Release();
    EXPECT_EQ(list->Reset(), S_OK);
    EXPECT_EQ(list->Next(1, got, &given), S_OK);
    EXPECT_EQ(TitleOf(got[0]), TitleOf(commands_[kEncrypt]));
    got[0]->Release();
}

// When the entry and each command show: the entry for any files and folders; 解密
// only where a protected file may be (a folder stands for the files under it), 检查
// only where a file is, judged from the headers of at most four items.
enum class Item { Plain, Protected, Damaged, Folder };

struct StateCase {
    const char* name;
    std::vector<Item> items;
    EXPCMDSTATE decrypt, check;
};

class ExplorerCommandStateTest : public ExplorerCommandTest,
                                 public ::testing::WithParamInterface<StateCase> {
  protected:
    std::vector<std::wstring> Make(const std::vector<Item>& items) {
        std::vector<std::wstring> paths;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string name = "项目" + std::to_string(i);
            switch (items[i]) {
                case Item::Plain:
                    paths.push_back(File(name + ".txt", "plain text"));
                    break;
                case Item::Protected:
                    paths.push_back(File(name + "_加密.txt", ProtectedBytes()));
                    break;
                case Item::Damaged:
                    paths.push_back(File(name + "_加密.txt", DamagedBytes()));
                    break;
                case Item::Folder:
                    paths.push_back(Folder(name));
                    break;
            }
        }
        return paths;
    }
};

TEST_P(ExplorerCommandStateTest, EachCommandShowsWhereItApplies) {
    Held<IShellItemArray> items(SelectionOf(Make(GetParam().items)));
    ASSERT_NE(items.Get(), nullptr);
    EXPCMDSTATE state = ECS_HIDDEN;
    ASSERT_EQ(entry_->GetState(items.Get(), FALSE, &state), S_OK);
    EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_ENABLED)) << "entry";
    ASSERT_EQ(commands_[kEncrypt]->GetState(items.Get(), FALSE, &state), S_OK);
    EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_ENABLED)) << "加密";
    ASSERT_EQ(commands_[kDecrypt]->GetState(items.Get(), TRUE, &state), S_OK);
    EXPECT_EQ(state, GetParam().decrypt) << "解密";
    ASSERT_EQ(commands_[kCheck]->GetState(items.Get(), TRUE, &state), S_OK);
    EXPECT_EQ(state, GetParam().check) << "检查";
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ExplorerCommandStateTest,
    ::testing::Values(StateCase{"plain_file", {Item::Plain}, ECS_HIDDEN, ECS_ENABLED},
                      StateCase{"protected_file", {Item::Protected}, ECS_ENABLED, ECS_ENABLED},
                      StateCase{"damaged_header", {Item::Damaged}, ECS_HIDDEN, ECS_ENABLED},
                      StateCase{"folder", {Item::Folder}, ECS_ENABLED, ECS_HIDDEN},
                      StateCase{"plain_then_protected",
                                {Item::Plain, Item::Plain, Item::Protected},
                                ECS_ENABLED,
                                ECS_ENABLED},
                      StateCase{"four_plain_files",
                                {Item::Plain, Item::Plain, Item::Plain, Item::Plain},
                                ECS_HIDDEN,
                                ECS_ENABLED},
                      // More than four: shown, no header read.
                      StateCase{"five_plain_files",
                                {Item::Plain, Item::Plain, Item::Plain, Item::Plain, Item::Plain},
                                ECS_ENABLED,
                                ECS_ENABLED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExplorerCommandTest, NothingShowsForAnEmptySelection) {
    EXPCMDSTATE state = ECS_ENABLED;
    EXPECT_EQ(entry_->GetState(nullptr, TRUE, &state), S_OK);
    EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_HIDDEN));
    for (IExplorerCommand* command : commands_) {
        state = ECS_ENABLED;
        EXPECT_EQ(command->GetState(nullptr, TRUE, &state), S_OK);
        EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_HIDDEN));
        EXPECT_EQ(command->Invoke(nullptr, nullptr), E_INVALIDARG);
    }
}

// On Explorer's own thread no file is read: a share may be slow. Explorer asks again.
TEST_F(ExplorerCommandTest, HeadersAreReadOnlyWhenExplorerMayWait) {
    Held<IShellItemArray> items(SelectionOf({File("a.txt", "plain")}));
    ASSERT_NE(items.Get(), nullptr);
    EXPCMDSTATE state = ECS_HIDDEN;
    EXPECT_EQ(entry_->GetState(items.Get(), FALSE, &state), S_OK);
    EXPECT_EQ(commands_[kEncrypt]->GetState(items.Get(), FALSE, &state), S_OK);
    EXPECT_EQ(commands_[kDecrypt]->GetState(items.Get(), FALSE, &state), E_PENDING);
    EXPECT_EQ(commands_[kCheck]->GetState(items.Get(), FALSE, &state), E_PENDING);
}

// `count` distinct names in `folder`, Chinese, with blanks and brackets, in an order
// no sort gives.
std::vector<std::wstring> NamesIn(const std::string& folder, int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(platform::Widen(folder + "\\季度報告 (终稿) " +
                                        std::to_string(i * 7919 % count) + ".txt"));
    }
    return names;
}

// A path as the system takes it past MAX_PATH.
std::wstring Extended(const std::wstring& path) {
    return path.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + path.substr(2) : L"\\\\?\\" + path;
}

// Each folder of `path` that is not there yet.
void MakeFolders(const std::wstring& path) {
    for (std::size_t end = path.find(L'\\', 3); end != std::wstring::npos;
         end = path.find(L'\\', end + 1)) {
        CreateDirectoryW(Extended(path.substr(0, end)).c_str(), nullptr);
    }
    CreateDirectoryW(Extended(path).c_str(), nullptr);
}

// The verbs' drop target classes, which the commands hand their selection to.
const std::vector<std::wstring> kVerbClassKeys = {
    L"Software\\Classes\\CLSID\\{a0df1114-c7f9-4884-b1ed-319f6c9e1e74}",
    L"Software\\Classes\\CLSID\\{5ea5188b-0646-44c4-830c-a616ef515025}",
    L"Software\\Classes\\CLSID\\{3d6f28e5-28a7-4fd8-bc81-57038f6804d7}"};

// A selection chosen in Explorer reaches the running window whole, in Explorer's
// order, with the command's operation, however many files and whatever their names.
struct InvokeCase {
    const char* name;
    Command command;
    int files;
    // Where the files are: a folder of the test's, or a share.
    enum { Local, Chinese, LongPath, Share } place;
    const char* operation;
};

class ExplorerCommandInvokeTest : public ExplorerCommandTest,
                                  public ::testing::WithParamInterface<InvokeCase> {
  protected:
    // The folder the files go in, by its Windows path.
    std::string PlaceFolder() {
        switch (GetParam().place) {
            case InvokeCase::Local:
                break;
            case InvokeCase::Chinese:
                return Windows("中文文件夹 (甲) 乙");
            case InvokeCase::LongPath: {
                // Past MAX_PATH, as deep folders in a synced library get.
                std::string folder = Windows("深");
                while (folder.size() < 300) {
                    folder += "\\很长的文件夹名字很长的文件夹名字";
                }
                return folder;
            }
            case InvokeCase::Share: {
                // \\quorvel\menu: Wine takes a share from the prefix's dosdevices/unc.
                const char* prefix = std::getenv("WINEPREFIX");
                if (prefix == nullptr) {
                    return "";
                }
                std::string unix = std::string(prefix) + "/dosdevices/unc/quorvel/menu";
                std::string windows = "Z:" + unix;
                for (char& c : windows) {
                    c = c == '/' ? '\\' : c;
                }
                SHCreateDirectoryExW(nullptr, platform::Widen(windows).c_str(), nullptr);
                return "\\\\quorvel\\menu";
            }
        }
        return Windows("选中");
    }
};

TEST_P(ExplorerCommandInvokeTest, TheSelectionReachesTheRunningWindowInExplorersOrder) {
    const VerbServerRegistration registration(kVerbClassKeys);
    const std::string folder = PlaceFolder();
    ASSERT_FALSE(folder.empty()) << "no Wine prefix to make the share in";
    if (GetParam().place != InvokeCase::Share) {
        MakeFolders(platform::Widen(folder));
    }
    const std::vector<std::wstring> names = NamesIn(folder, GetParam().files);
    for (const std::wstring& name : names) {
        const HANDLE file = CreateFileW(Extended(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << platform::Narrow(name);
        CloseHandle(file);
    }
    Held<IShellItemArray> items(GetParam().place == InvokeCase::Share ? new SharePathItems(names)
                                                                      : SelectionOf(names));
    ASSERT_NE(items.Get(), nullptr);
    Open();
    EXPECT_EQ(commands_[GetParam().command]->Invoke(items.Get(), nullptr), S_OK);
    // Under Wine the shell takes about 20 ms an item: 5,000 take minutes.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ListView_GetItemCount(Control(L"L_filelist")) >= static_cast<int>(names.size());
        },
        std::chrono::seconds(300)));
    std::vector<std::string> listed, operations;
    for (const Row& row : RowsOf(Control(L"L_filelist"))) {
        listed.push_back(row.path);
        operations.push_back(row.operation);
    }
    std::vector<std::string> expected;
    for (const std::wstring& name : names) {
        expected.push_back(platform::Narrow(name));
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(operations, std::vector<std::string>(names.size(), GetParam().operation));
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ExplorerCommandInvokeTest,
    ::testing::Values(InvokeCase{"one_file", kEncrypt, 1, InvokeCase::Local, "加密"},
                      InvokeCase{"thirty_files", kDecrypt, 30, InvokeCase::Local, "解密"},
                      // Past Explorer's 15 items and the command line's 32,767 characters.
                      InvokeCase{"five_thousand_files", kEncrypt, 5000, InvokeCase::Local, "加密"},
                      InvokeCase{"chinese_folder", kDecrypt, 8, InvokeCase::Chinese, "解密"},
                      InvokeCase{"long_path", kDecrypt, 3, InvokeCase::LongPath, "解密"},
                      InvokeCase{"share", kEncrypt, 12, InvokeCase::Share, "加密"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message box the server shows, by its caption; its text, once it is closed.
std::wstring TakeMessage() {
    HWND box = nullptr;
    const bool shown = PumpUntil(
        [&] {
            box = FindWindowW(L"#32770", L"Quorvel");
            return box != nullptr;
        },
        std::chrono::seconds(60));
    if (!shown) {
        return L"(no message)";
    }
    wchar_t text[4096] = {};
    // A message box's text is its control 0xFFFF.
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    PumpUntil([] { return FindWindowW(L"#32770", L"Quorvel") == nullptr; });
    return text;
}

// 检查 reports in a message, as `quorvel --check` does: each file's header, then a count.
TEST_F(ExplorerCommandTest, CheckReportsEachFilesHeaderAsTheWindowsCheckDoes) {
    const VerbServerRegistration registration(kVerbClassKeys);
    const SavedLanguage language("zh_CN");
    const std::vector<std::wstring> files = {File("好_加密.txt", ProtectedBytes()),
                                             File("坏_加密.txt", DamagedBytes()),
                                             File("普通.txt", "plain text")};
    Held<IShellItemArray> items(SelectionOf(files));
    ASSERT_NE(items.Get(), nullptr);
    EXPECT_EQ(commands_[kCheck]->Invoke(items.Get(), nullptr), S_OK);
    const std::wstring shown = TakeMessage();
    std::vector<std::string> commandLine = {"--check"};
    for (const std::wstring& file : files) {
        commandLine.push_back(platform::Narrow(file));
    }
    const platform::Language before = platform::CurrentLanguage();
    platform::UseLanguage(platform::Language::Chinese);
    const CheckReport report = CheckCommandLine(commandLine);
    platform::UseLanguage(before);
    EXPECT_EQ(platform::Narrow(shown), report.Text);
    EXPECT_NE(report.Text.find("受保护文件 · 等级 9"), std::string::npos);
    EXPECT_NE(report.Text.find("文件头已损坏"), std::string::npos);
    EXPECT_NE(report.Text.find("共 3 个文件,其中 1 个是受保护文件"), std::string::npos);
}

}  // namespace
