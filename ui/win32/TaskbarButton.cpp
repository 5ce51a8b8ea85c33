/*
 * Sets the taskbar button's progress state and value through ITaskbarList3, which is created on
 * first use.
 */
#include "ui/win32/TaskbarButton.h"

namespace win32 {

void TaskbarButton::Show(HWND window, TaskbarState state, int percent) {
    if (!tried_) {
        // Creation is tried once; if it or HrInit fails, every later call returns without doing
        // anything.
        tried_ = true;
        usable_ =
            SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ITaskbarList3, reinterpret_cast<void**>(list_.Out()))) &&
            SUCCEEDED(list_->HrInit());
    }
    if (!usable_) {
        return;
    }
    const TBPFLAG flag = state == TaskbarState::None    ? TBPF_NOPROGRESS
                         : state == TaskbarState::Error ? TBPF_ERROR
                                                        : TBPF_NORMAL;
    list_->SetProgressState(window, flag);
    if (state != TaskbarState::None) {
        // Percent is read out of 100; for None only the state is cleared.
        list_->SetProgressValue(window, static_cast<ULONGLONG>(percent), 100);
    }
}

}  // namespace win32
