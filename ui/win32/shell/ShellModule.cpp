// quorvel-shell.dll as an in-process COM server: its one class is the menu's
// entry, which COM creates through the factory DllGetClassObject gives.
#include <windows.h>

#include <objbase.h>

#include "ui/win32/ComObject.h"
#include "ui/win32/shell/ExplorerCommand.h"

namespace {

LONG serverLocks = 0;

class CommandFactory final : public win32::StaticClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            InterlockedIncrement(&serverLocks);
        } else {
            InterlockedDecrement(&serverLocks);
        }
        return S_OK;
    }

  private:
    IUnknown* Make() override {
        return win32::shell::MakeExplorerCommand(win32::shell::MenuCommand::Root);
    }
};

CommandFactory factory;

}  // namespace

// Exported by name through quorvel-shell.def.
extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!IsEqualCLSID(classId, win32::shell::kExplorerCommandClass)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory.QueryInterface(id, object);
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
    return win32::shell::LiveObjects() == 0 && InterlockedCompareExchange(&serverLocks, 0, 0) == 0
               ? S_OK
               : S_FALSE;
}
