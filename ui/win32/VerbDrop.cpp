/*
 * Builds a file selection in the CF_HDROP form and drops it on an out-of-process drop target, the
 * same way Explorer drops a selection on a classic verb. FileListMemory packs the paths into a
 * DROPFILES block. FileListData offers that block as its only format and builds a fresh one on
 * every GetData call. DropOnVerb creates the server's object with CoCreateInstance and lets it
 * take the foreground. It then runs DragEnter followed by either Drop or, when the target refuses,
 * DragLeave, passing one FileListData each time.
 */
#include "ui/win32/VerbDrop.h"

#include <objbase.h>
#include <oleidl.h>
#include <shlobj.h>

#include <cstring>
#include <new>
#include <utility>

#include "ui/win32/ComObject.h"

namespace win32 {

namespace {

// The files as Explorer carries a selection, in their order.
class FileListData final : public ComObject<IDataObject, IID_IDataObject> {
  public:
    explicit FileListData(std::vector<std::wstring> files) : files_(std::move(files)) {}

    // With pUnkForRelease null, the receiver frees the returned HGLOBAL itself through
    // ReleaseStgMedium, so each call hands over a block of its own.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (medium == nullptr) {
            return E_POINTER;
        }
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        const HGLOBAL memory = FileListMemory(files_);
        if (memory == nullptr) {
            return E_OUTOFMEMORY;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // tymed is a bit mask, so a request that allows both TYMED_HGLOBAL and TYMED_ISTREAM still
    // passes.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format != nullptr && format->cfFormat == CF_HDROP &&
                       (format->tymed & TYMED_HGLOBAL) != 0
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    // ptd is cleared even though no canonical format is offered, so the caller never reads an
    // uninitialised device pointer.
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out != nullptr) {
            out->ptd = nullptr;
        }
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
    ~FileListData() override = default;

    std::vector<std::wstring> files_;
};

}  // namespace

// Example: {"a", "bc"} gives "a\0bc\0" plus three NULs, which is 8 wide characters or 16 bytes
// after the header. An empty list gives three NULs.
HGLOBAL FileListMemory(const std::vector<std::wstring>& files) {
    std::wstring names;
    for (const std::wstring& file : files) {
        names += file;
        names += L'\0';
    }
    // This second NUL after the last name ends the list.
    names += L'\0';
    // One more: a reader (Wine's DragQueryFileW) looks past an empty list's NUL for a second.
    names += L'\0';
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    // GHND makes the block moveable and zeroed, so pt and fNC stay zero. A moveable block must be
    // locked to get its address.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
    auto* drop = memory == nullptr ? nullptr : static_cast<DROPFILES*>(GlobalLock(memory));
    if (drop == nullptr) {
        if (memory != nullptr) {
            GlobalFree(memory);
        }
        return nullptr;
    }
    // pFiles is an offset from the start of the block, and the names follow the header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), bytes);
    GlobalUnlock(memory);
    return memory;
}

HRESULT DropOnVerb(const CLSID& verbClass, const std::vector<std::wstring>& files) {
    IDropTarget* target = nullptr;
    HRESULT result = CoCreateInstance(verbClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget,
                                      reinterpret_cast<void**>(&target));
    if (FAILED(result)) {
        return result;
    }
    // Only the foreground's process may hand the foreground on: the window that
    // takes the files brings itself forward.
    CoAllowSetForegroundWindow(target, nullptr);
    auto* data = new (std::nothrow) FileListData(files);
    if (data == nullptr) {
        target->Release();
        return E_OUTOFMEMORY;
    }
    // On the way in, effect is the allowed set; on the way out, it is the target's choice. A
    // choice of none counts as a refusal.
    DWORD effect = DROPEFFECT_COPY;
    result = target->DragEnter(data, 0, POINTL{}, &effect);
    if (SUCCEEDED(result) && effect == DROPEFFECT_NONE) {
        result = E_FAIL;
    }
    if (SUCCEEDED(result)) {
        // DragEnter may have changed effect, so it is offered again for Drop.
        effect = DROPEFFECT_COPY;
        result = target->Drop(data, 0, POINTL{}, &effect);
    } else {
        // Any failed or refused DragEnter ends with DragLeave, never Drop.
        target->DragLeave();
    }
    data->Release();
    // Released, the server hands the selection over and ends.
    target->Release();
    // This is Drop's result, or else DragEnter's result or E_FAIL after a refusal.
    return result;
}

}  // namespace win32
