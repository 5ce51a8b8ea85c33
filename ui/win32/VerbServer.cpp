#include "ui/win32/VerbServer.h"

#include <objbase.h>

#include <memory>
#include <new>
#include <utility>

#include "ui/win32/ComObject.h"
#include "ui/win32/SelectionDrop.h"

namespace win32 {

namespace {

// How long a server waits for the object it was started for.
constexpr UINT kIdleMs = 30000;

// The selection taken, and how many of this server's objects are alive.
struct ServerState {
    std::vector<std::string> commandLine;
    int liveObjects = 0;
};

ServerState& State() {
    static ServerState state;
    return state;
}

// Held by each object: the server ends once the last one and every lock are gone.
struct ServerReference {
    ServerReference() {
        ++State().liveObjects;
        CoAddRefServerProcess();
    }
    ServerReference(const ServerReference&) = delete;
    ServerReference& operator=(const ServerReference&) = delete;
    ~ServerReference() {
        --State().liveObjects;
        if (CoReleaseServerProcess() == 0) {
            PostQuitMessage(0);
        }
    }
};

IDropTarget* MakeTarget(const char* operationWord) {
    return new (std::nothrow) SelectionDropTarget(
        operationWord,
        [reference = std::make_shared<ServerReference>()](std::vector<std::string> commandLine) {
            // One selection per server: COM starts another for the next.
            if (!State().commandLine.empty()) {
                return false;
            }
            State().commandLine = std::move(commandLine);
            return true;
        });
}

class VerbClassFactory final : public StaticClassFactory {
  public:
    explicit VerbClassFactory(const char* operationWord) : operationWord_(operationWord) {}

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            CoAddRefServerProcess();
        } else if (CoReleaseServerProcess() == 0) {
            PostQuitMessage(0);
        }
        return S_OK;
    }

  private:
    IUnknown* Make() override { return MakeTarget(operationWord_); }

    const char* operationWord_;
};

}  // namespace

bool IsComServerStart(const std::vector<std::string>& commandLine) {
    // Alone: after an operation word, a file of that name is a file.
    return commandLine.size() == 1 &&
           (commandLine[0] == "-Embedding" || commandLine[0] == "/Embedding");
}

std::vector<std::string> ServeVerbSelection() {
    static VerbClassFactory encrypt("ENCRYPT");
    static VerbClassFactory decrypt("DECRYPT");
    // The window's own check: a message, no window.
    static VerbClassFactory check("--check");
    DWORD cookies[3] = {};
    const std::pair<const CLSID*, IClassFactory*> classes[] = {
        {&kEncryptVerbClass, &encrypt}, {&kDecryptVerbClass, &decrypt}, {&kCheckVerbClass, &check}};
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        CoRegisterClassObject(*classes[i].first, classes[i].second, CLSCTX_LOCAL_SERVER,
                              REGCLS_SINGLEUSE | REGCLS_SUSPENDED, &cookies[i]);
    }
    CoResumeClassObjects();
    const UINT_PTR idle = SetTimer(nullptr, 0, kIdleMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == idle &&
            State().liveObjects == 0) {
            break;
        }
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, idle);
    for (DWORD cookie : cookies) {
        if (cookie != 0) {
            CoRevokeClassObject(cookie);
        }
    }
    return std::move(State().commandLine);
}

}  // namespace win32
