/*
 * Implements the Explorer menu entry and its three subcommands through IExplorerCommand. The root
 * reports subcommands, and SubCommands hands out a new command object for each one as it is
 * enumerated. A subcommand's GetState may probe a few selected paths to decide whether it shows.
 * Its Invoke drops the whole selection on the matching verb class through DropOnVerb. Every
 * command and enumerator holds a LiveObject, which keeps liveObjects current for LiveObjects.
 */
#include "ui/win32/shell/ExplorerCommand.h"

#include <shlwapi.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "platform/Translate.h"
#include "platform/windows/Utf16.h"
#include "resources/ResourceIds.h"
#include "ui/win32/ComObject.h"
#include "ui/win32/VerbDrop.h"
#include "ui/win32/VerbServer.h"
#include "ui/win32/shell/ShellSelection.h"
#include "windowlogic/LanguageChoice.h"

namespace win32::shell {

namespace {

// Changed only through Interlocked calls and read by LiveObjects the same way.
LONG liveObjects = 0;

// Held by every object of the library.
class LiveObject {
  public:
    LiveObject() { InterlockedIncrement(&liveObjects); }
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
    ~LiveObject() { InterlockedDecrement(&liveObjects); }
};

// These are the subcommands in menu order, and SubCommands walks them by index.
constexpr std::array kSubCommands = {MenuCommand::Encrypt, MenuCommand::Decrypt,
                                     MenuCommand::Check};

// The folder of this library, which is the program's.
std::wstring OwnFolder() {
    HMODULE module = nullptr;
    // Passing this function's own address finds this library's module rather than the host
    // process's. UNCHANGED_REFCOUNT means no FreeLibrary is owed.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&OwnFolder), &module);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        // A truncated name returns the full buffer size, so the buffer doubles. For example, a
        // 300-character path fills 260 characters, then fits in 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Everything after the last backslash, the file's name, is cut off.
    return path.substr(0, path.find_last_of(L'\\'));
}

// The title in the language the window speaks, which the user may have changed
// since the menu last opened.
std::string TitleOf(MenuCommand command) {
    // The saved choice is reread on each call, so a change made in the window shows the next time
    // the menu opens.
    platform::UseLanguage(LanguageOf(SavedLanguageChoice()));
    switch (command) {
        case MenuCommand::Encrypt:
            return platform::TranslateIn("Explorer menu", "加密");
        case MenuCommand::Decrypt:
            return platform::TranslateIn("Explorer menu", "解密");
        case MenuCommand::Check:
            return platform::TranslateIn("Explorer menu", "检查");
        case MenuCommand::Root:
            break;
    }
    return "Quorvel";
}

// Check and Root both fall through to the check class. Root never reaches DropOnVerb, because its
// Invoke returns first.
const CLSID& VerbClassOf(MenuCommand command) {
    switch (command) {
        case MenuCommand::Encrypt:
            return kEncryptVerbClass;
        case MenuCommand::Decrypt:
            return kDecryptVerbClass;
        case MenuCommand::Check:
        case MenuCommand::Root:
            break;
    }
    return kCheckVerbClass;
}

// SHStrDupW allocates with CoTaskMemAlloc, so Explorer frees the copy.
HRESULT CopyText(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    return SHStrDupW(text.c_str(), out);
}

// Whether a command shows for the selection. The entry shows for any selection of
// files and folders; 解密 hides when a few files hold no protected file, 检查 when
// they are only folders; a larger selection shows both rather than read more.
EXPCMDSTATE StateFor(MenuCommand command, IShellItemArray* items, bool okToBeSlow,
                     HRESULT& result) {
    result = S_OK;
    const DWORD count = SelectedCount(items);
    // The command hides when nothing is selected or when SelectedPaths yields nothing for the
    // first item.
    if (count == 0 || SelectedPaths(items, 1).empty()) {
        return ECS_HIDDEN;
    }
    // Encrypt and the entry never probe, and neither does a selection larger than kProbedItems.
    if (command == MenuCommand::Root || command == MenuCommand::Encrypt || count > kProbedItems) {
        return ECS_ENABLED;
    }
    // Files on a slow share: Explorer asks again off its window's thread.
    if (!okToBeSlow) {
        // Explorer's window thread must not wait on the probe, so E_PENDING asks to be called
        // again with okToBeSlow set.
        result = E_PENDING;
        return ECS_ENABLED;
    }
    bool applies = false;
    for (const std::wstring& path : SelectedPaths(items, kProbedItems)) {
        const ItemKind kind = KindOf(path);
        // Example: for Decrypt, one protected file among two is enough to show it. For Check, it
        // hides only when every probed path is a folder.
        applies = applies || (command == MenuCommand::Decrypt ? kind != ItemKind::Other
                                                              : kind != ItemKind::Folder);
    }
    return applies ? ECS_ENABLED : ECS_HIDDEN;
}

class ExplorerCommand final : public ComObject<IExplorerCommand, IID_IExplorerCommand> {
  public:
    explicit ExplorerCommand(MenuCommand command) : command_(command) {}

    HRESULT STDMETHODCALLTYPE GetTitle(IShellItemArray* /*items*/, LPWSTR* name) override {
        return CopyText(platform::Widen(TitleOf(command_)), name);
    }
    // The program's icon on the entry; the commands go without, as Explorer's own do.
    HRESULT STDMETHODCALLTYPE GetIcon(IShellItemArray* /*items*/, LPWSTR* icon) override {
        if (command_ != MenuCommand::Root) {
            if (icon != nullptr) {
                *icon = nullptr;
            }
            return E_NOTIMPL;
        }
        // "path,-id": Explorer parses an icon's place at its last comma, unquoted.
        return CopyText(OwnFolder() + L"\\quorvel.exe,-" + std::to_wstring(QUORVEL_ICON_ID), icon);
    }
    HRESULT STDMETHODCALLTYPE GetToolTip(IShellItemArray* /*items*/, LPWSTR* tip) override {
        if (tip != nullptr) {
            *tip = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalName(GUID* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = command_ == MenuCommand::Root ? kExplorerCommandClass : VerbClassOf(command_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(IShellItemArray* items, BOOL okToBeSlow,
                                       EXPCMDSTATE* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        HRESULT result = S_OK;
        *state = StateFor(command_, items, okToBeSlow != FALSE, result);
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(IShellItemArray* items, IBindCtx* /*context*/) override {
        if (command_ == MenuCommand::Root) {
            return E_NOTIMPL;
        }
        // Unlike GetState, Invoke takes every path, with no limit.
        const std::vector<std::wstring> paths = SelectedPaths(items);
        if (paths.empty()) {
            return E_INVALIDARG;
        }
        const HRESULT result = DropOnVerb(VerbClassOf(command_), paths);
        if (FAILED(result)) {
            // The box has no owner window, since none is at hand here.
            const std::string text =
                platform::FormatText(platform::Translate("无法启动 %s。"), {"Quorvel"});
            MessageBoxW(nullptr, platform::Widen(text).c_str(), L"Quorvel", MB_OK | MB_ICONERROR);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE GetFlags(EXPCMDFLAGS* flags) override {
        if (flags == nullptr) {
            return E_POINTER;
        }
        *flags = command_ == MenuCommand::Root ? ECF_HASSUBCOMMANDS : ECF_DEFAULT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumSubCommands(IEnumExplorerCommand** commands) override;

  private:
    ~ExplorerCommand() override = default;

    LiveObject live_;
    MenuCommand command_;
};

// The entry's commands, in the menu's order.
class SubCommands final : public ComObject<IEnumExplorerCommand, IID_IEnumExplorerCommand> {
  public:
    explicit SubCommands(std::size_t next = 0) : next_(next) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, IExplorerCommand** commands,
                                   ULONG* given) override {
        // given may be null only when a single command is wanted, as enumerators allow.
        if (commands == nullptr || (wanted > 1 && given == nullptr)) {
            return E_POINTER;
        }
        ULONG count = 0;
        while (count < wanted && next_ < kSubCommands.size()) {
            // Each step makes a new command. A failed allocation ends the run early, with fewer
            // given.
            commands[count] = MakeExplorerCommand(kSubCommands[next_]);
            if (commands[count] == nullptr) {
                break;
            }
            ++count;
            ++next_;
        }
        if (given != nullptr) {
            *given = count;
        }
        // Example: Next(5) on a fresh enumerator gives 3 and returns S_FALSE. Next(1) four times
        // returns S_OK three times, then S_FALSE.
        return count == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // The position is clamped at the end. S_FALSE comes whenever the position lands there,
        // even when exactly count items were skipped.
        next_ = std::min(kSubCommands.size(), next_ + count);
        return next_ < kSubCommands.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumExplorerCommand** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) SubCommands(next_);
        return *copy == nullptr ? E_OUTOFMEMORY : S_OK;
    }

  private:
    ~SubCommands() override = default;

    LiveObject live_;
    std::size_t next_;
};

HRESULT ExplorerCommand::EnumSubCommands(IEnumExplorerCommand** commands) {
    if (commands == nullptr) {
        return E_POINTER;
    }
    if (command_ != MenuCommand::Root) {
        *commands = nullptr;
        return E_NOTIMPL;
    }
    *commands = new (std::nothrow) SubCommands();
    return *commands == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

IExplorerCommand* MakeExplorerCommand(MenuCommand command) {
    return new (std::nothrow) ExplorerCommand(command);
}

LONG LiveObjects() {
    // A compare-exchange of 0 with 0 reads the counter atomically and never changes its value.
    return InterlockedCompareExchange(&liveObjects, 0, 0);
}

}  // namespace win32::shell
