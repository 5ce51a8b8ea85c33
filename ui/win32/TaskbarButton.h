// The batch's progress on the program's taskbar button (ITaskbarList3), as
// Windows shows a copy's: green while it runs, red once a file failed, nothing
// when it has ended.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include "platform/windows/Com.h"

namespace win32 {

enum class TaskbarState { None, Normal, Error };

class TaskbarButton {
  public:
    // Shows `percent` of the batch in `state` on `window`'s button; a taskbar that
    // takes no progress (none running, an older shell) is passed over.
    void Show(HWND window, TaskbarState state, int percent);

  private:
    platform::Com<ITaskbarList3> list_;
    bool tried_ = false;
    bool usable_ = false;
};

}  // namespace win32
