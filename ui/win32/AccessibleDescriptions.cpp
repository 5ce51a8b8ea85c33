/*
 * Keeps the description annotations it put on controls. It opens the annotation service lazily on
 * the first Set and takes every recorded annotation back in Clear or on destruction.
 */
#include "ui/win32/AccessibleDescriptions.h"

#include <algorithm>
#include <utility>

namespace win32 {

AccessibleDescriptions::AccessibleDescriptions(Opener open) : open_(std::move(open)) {}

AccessibleDescriptions::~AccessibleDescriptions() {
    Clear();
}

// An annotation outlives its control otherwise, in the service's own store.
void AccessibleDescriptions::Clear() {
    // described_ is filled only after the service opened, so service_ is never null here.
    for (HWND control : described_) {
        if (IsWindow(control)) {
            service_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     &PROPID_ACC_DESCRIPTION, 1);
        }
    }
    described_.clear();
}

HRESULT AccessibleDescriptions::OpenSystemService(IAccPropServices** service) {
    return CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IAccPropServices, reinterpret_cast<void**>(service));
}

bool AccessibleDescriptions::Usable() {
    // The service is opened once; a failure is remembered, and Set keeps returning false without
    // trying again.
    if (!tried_) {
        tried_ = true;
        usable_ = SUCCEEDED(open_(service_.Out())) && service_.Get() != nullptr;
    }
    return usable_;
}

bool AccessibleDescriptions::Set(HWND control, const std::wstring& text) {
    if (control == nullptr || !Usable() ||
        FAILED(service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        PROPID_ACC_DESCRIPTION, text.c_str()))) {
        return false;
    }
    // Each control is recorded once, however often its text is set, so Clear clears it once.
    if (std::find(described_.begin(), described_.end(), control) == described_.end()) {
        described_.push_back(control);
    }
    return true;
}

}  // namespace win32
