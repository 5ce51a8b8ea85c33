#include "ui/win32/VerbDrop.h"

#include <objbase.h>
#include <oleidl.h>
#include <shlobj.h>

#include <cstring>
#include <new>

namespace win32 {

namespace {

// The files as Explorer carries a selection: CF_HDROP, wide names, in their order.
class FileListData final : public IDataObject {
  public:
    explicit FileListData(const std::vector<std::wstring>& files) {
        for (const std::wstring& file : files) {
            names_ += file;
            names_ += L'\0';
        }
        names_ += L'\0';
    }
    FileListData(const FileListData&) = delete;
    FileListData& operator=(const FileListData&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (medium == nullptr) {
            return E_POINTER;
        }
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        const std::size_t bytes = names_.size() * sizeof(wchar_t);
        const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
        auto* drop = memory == nullptr ? nullptr : static_cast<DROPFILES*>(GlobalLock(memory));
        if (drop == nullptr) {
            if (memory != nullptr) {
                GlobalFree(memory);
            }
            return E_OUTOFMEMORY;
        }
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names_.data(), bytes);
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format != nullptr && format->cfFormat == CF_HDROP &&
                       (format->tymed & TYMED_HGLOBAL) != 0
                   ? S_OK
                   : DV_E_FORMATETC;
    }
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
    ~FileListData() = default;

    LONG references_ = 1;
    std::wstring names_;
};

}  // namespace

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
    DWORD effect = DROPEFFECT_COPY;
    result = target->DragEnter(data, 0, POINTL{}, &effect);
    if (SUCCEEDED(result) && effect == DROPEFFECT_NONE) {
        result = E_FAIL;
    }
    if (SUCCEEDED(result)) {
        effect = DROPEFFECT_COPY;
        result = target->Drop(data, 0, POINTL{}, &effect);
    } else {
        target->DragLeave();
    }
    data->Release();
    // Released, the server hands the selection over and ends.
    target->Release();
    return result;
}

}  // namespace win32
