// What a screen reader reads after a control's name, as the Linux window gives it:
// set through the system's annotation service (IAccPropServices), which adds it to
// the control's standard accessible object. A system without that service (Wine's
// is a stub) is passed over: the controls keep their names and the window works.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/Com.h"

namespace win32 {

class AccessibleDescriptions {
  public:
    // Opens the annotation service; tests replace it.
    using Opener = std::function<HRESULT(IAccPropServices** service)>;
    explicit AccessibleDescriptions(Opener open = OpenSystemService);
    AccessibleDescriptions(const AccessibleDescriptions&) = delete;
    AccessibleDescriptions& operator=(const AccessibleDescriptions&) = delete;
    ~AccessibleDescriptions();

    // Gives `control` the description `text`; false when the system took none.
    bool Set(HWND control, const std::wstring& text);
    // Takes the descriptions back from the controls that still exist: before
    // they are destroyed.
    void Clear();

    static HRESULT OpenSystemService(IAccPropServices** service);

  private:
    bool Usable();

    Opener open_;
    platform::Com<IAccPropServices> service_;
    bool tried_ = false;
    bool usable_ = false;
    std::vector<HWND> described_;
};

}  // namespace win32
