// quorvel-shell.dll as an in-process COM server: its one class is the menu's
// entry, which COM creates through the factory DllGetClassObject gives.
#include <windows.h>

#include <objbase.h>

#include "ui/win32/shell/ExplorerCommand.h"

namespace {

LONG serverLocks = 0;

class CommandFactory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Static for the library's life: references do not own it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        IExplorerCommand* command =
            win32::shell::MakeExplorerCommand(win32::shell::MenuCommand::Root);
        if (command == nullptr) {
            return E_OUTOFMEMORY;
        }
        const HRESULT result = command->QueryInterface(id, object);
        command->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            InterlockedIncrement(&serverLocks);
        } else {
            InterlockedDecrement(&serverLocks);
        }
        return S_OK;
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
