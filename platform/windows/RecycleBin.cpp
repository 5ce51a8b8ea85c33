#include "platform/windows/RecycleBin.h"

#include <windows.h>
// After windows.h, which they build on.
#include <shlobj.h>
#include <shobjidl.h>

#include <cerrno>

#include "platform/windows/Com.h"
#include "platform/windows/ErrorCode.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/Utf16.h"

namespace platform {

namespace {

// Watches the one deletion: the shell announces whether it will recycle the file
// or destroy it (where the Recycle Bin cannot take it: a share, a file too large),
// and a file it would destroy is refused before anything happens to it.
class RecycleOnly final : public IFileOperationProgressSink {
  public:
    bool WouldDestroy() const { return wouldDestroy_; }
    HRESULT Result() const { return result_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IFileOperationProgressSink) {
            *object = static_cast<IFileOperationProgressSink*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack, past the operation that holds it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if ((flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) == 0) {
            wouldDestroy_ = true;
            return E_ABORT;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT result,
                                             IShellItem*) override {
        result_ = result;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT,
                                             IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

  private:
    bool wouldDestroy_ = false;
    HRESULT result_ = S_OK;
};

// The shell's errors as errno values the C runtime has words for.
int ErrnoOf(HRESULT result) {
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
        SetLastError(HRESULT_CODE(result));
        return LastErrorAsErrno();
    }
    switch (result) {
        case E_ACCESSDENIED:
            return EACCES;
        case E_NOTIMPL:
            return ENOSYS;
        default:
            return EIO;
    }
}

int Recycle(const std::wstring& path) {
    Com<IShellItem> item;
    if (const HRESULT result =
            SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(item.Out()));
        FAILED(result)) {
        return ErrnoOf(result);
    }
    Com<IFileOperation> operation;
    if (const HRESULT result = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL,
                                                IID_PPV_ARGS(operation.Out()));
        FAILED(result)) {
        return ErrnoOf(result);
    }
    // No dialog ever: the caller reports; FOFX_EARLYFAILURE stops at the first failure.
    constexpr DWORD kFlags =
        FOF_ALLOWUNDO | FOF_NO_UI | FOF_WANTNUKEWARNING | FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE;
    RecycleOnly watch;
    HRESULT result = operation->SetOperationFlags(kFlags);
    if (SUCCEEDED(result)) {
        result = operation->DeleteItem(item.Get(), &watch);
    }
    if (SUCCEEDED(result)) {
        result = operation->PerformOperations();
    }
    // No Recycle Bin for this file (a share, a file too large for it).
    if (watch.WouldDestroy()) {
        return EPERM;
    }
    if (FAILED(result)) {
        return ErrnoOf(result);
    }
    BOOL aborted = FALSE;
    if (FAILED(operation->GetAnyOperationsAborted(&aborted)) || aborted) {
        return EPERM;
    }
    return FAILED(watch.Result()) ? ErrnoOf(watch.Result()) : 0;
}

}  // namespace

int RecycleFile(const std::string& path) {
    const auto full = FullPath(Widen(path));
    if (!full) {
        return ENOENT;
    }
    // The shell's objects want a single-threaded apartment; a thread that already
    // chose the other kind keeps it, and the operation still runs there.
    const HRESULT apartment =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const int error = Recycle(*full);
    if (SUCCEEDED(apartment)) {
        CoUninitialize();
    }
    return error;
}

}  // namespace platform
