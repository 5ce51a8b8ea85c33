/*
 * Reads the CF_HDROP file lists that Explorer uses out of data objects, and turns a dropped
 * selection into the window's command line. DragEnter records whether the data carries files,
 * DragOver reuses that answer, and DragLeave and Drop clear it. Drop reads the files through
 * DroppedFiles, puts the operation word in front and hands the line to the Take callback.
 */
#include "ui/win32/SelectionDrop.h"

#include <shellapi.h>

#include <utility>

#include "platform/windows/Utf16.h"

namespace win32 {

namespace {

FORMATETC FileListFormat() {
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool CarriesFiles(IDataObject* data) {
    FORMATETC format = FileListFormat();
    return data != nullptr && data->QueryGetData(&format) == S_OK;
}

}  // namespace

std::optional<std::vector<std::string>> DroppedFiles(IDataObject* data) {
    if (data == nullptr) {
        return std::nullopt;
    }
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) {
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> files;
    const auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (medium.tymed == TYMED_HGLOBAL && drop != nullptr) {
        files.emplace();
        // Index 0xFFFFFFFF asks DragQueryFileW for the number of files rather than a name.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The first call gives the name's length without its terminator, so one is added; the
            // second call returns the characters copied, which trims the terminator again: a
            // 10-character path gets 11 and is cut back to 10.
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
            // An empty list reads as one empty name on some systems.
            if (!name.empty()) {
                files->push_back(platform::Narrow(name));
            }
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    // A list whose names were all empty counts as no files, so callers never get an empty vector.
    if (files && files->empty()) {
        return std::nullopt;
    }
    return files;
}

SelectionDropTarget::SelectionDropTarget(std::string operationWord, Take take)
    : operationWord_(std::move(operationWord)), take_(std::move(take)) {}

DWORD SelectionDropTarget::Effect(DWORD offered) const {
    // Copy is answered only when the source offers it and DragEnter found files.
    return carriesFiles_ && (offered & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

HRESULT SelectionDropTarget::DragEnter(IDataObject* data, DWORD /*keys*/, POINTL /*at*/,
                                       DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    carriesFiles_ = CarriesFiles(data);
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT SelectionDropTarget::DragOver(DWORD /*keys*/, POINTL /*at*/, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT SelectionDropTarget::DragLeave() {
    carriesFiles_ = false;
    return S_OK;
}

HRESULT SelectionDropTarget::Drop(IDataObject* data, DWORD /*keys*/, POINTL /*at*/, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    const DWORD offered = *effect;
    *effect = DROPEFFECT_NONE;
    carriesFiles_ = false;
    std::optional<std::vector<std::string>> files = DroppedFiles(data);
    if (!files) {
        return DV_E_FORMATETC;
    }
    // Dropping a and b gives {word, a, b}, the files kept in their order.
    std::vector<std::string> commandLine{operationWord_};
    commandLine.insert(commandLine.end(), std::make_move_iterator(files->begin()),
                       std::make_move_iterator(files->end()));
    if (!take_(std::move(commandLine))) {
        return E_FAIL;
    }
    *effect = offered & DROPEFFECT_COPY ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

}  // namespace win32
