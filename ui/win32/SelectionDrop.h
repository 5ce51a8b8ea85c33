// The object Explorer gives a whole selection to when one of the program's verbs
// is used (the verb's DropTarget class): one call with every selected item, in
// Explorer's order, where a plain command verb starts the program once per item.
#pragma once

#include <windows.h>

#include <oleidl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/win32/ComObject.h"

namespace win32 {

// The files of a data object that carries them as Explorer does (CF_HDROP), in its
// order; nothing when it carries none.
std::optional<std::vector<std::string>> DroppedFiles(IDataObject* data);

class SelectionDropTarget final : public ComObject<IDropTarget, IID_IDropTarget> {
  public:
    // Gets the window's command line for a dropped selection: `operationWord`,
    // then the files. False when it takes none, and the drop is refused.
    using Take = std::function<bool(std::vector<std::string> commandLine)>;
    SelectionDropTarget(std::string operationWord, Take take);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at,
                                   DWORD* effect) override;

  private:
    ~SelectionDropTarget() override = default;
    // Copying is all a verb does to the selection: the files stay where they are.
    DWORD Effect(DWORD offered) const;

    std::string operationWord_;
    Take take_;
    bool carriesFiles_ = false;
};

}  // namespace win32
