// TfrmMain's logic without a toolkit: the list and its clean-up, the settings a
// running batch reads afresh for each file, which controls are enabled, what a
// close during a batch does, the bars' values and the items' results.
//
// How a view (the Qt window, the Win32 window) uses it:
//   1. It implements MainWindowView and owns one MainWindowLogic made with it.
//   2. Once its controls exist it calls FormCreate with its window handle and the
//      command line; the batch's messages are posted to that handle.
//   3. It hands every user action in (SetGrade, AddFiles, Start, RequestClose...)
//      and every message that arrives at its handle to Receive, on its own thread.
//   4. It draws from the getters (Items, SingleBar, Running...) when the logic
//      calls it back, and only then: each callback names what changed.
// Texts are UTF-8; paths are the file names' exact bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"
#include "platform/Secret.h"
#include "windowlogic/BarValue.h"
#include "windowlogic/ListItem.h"
#include "worker/BatchLoop.h"

class LiveSettings;
class TFileOpera;

// frmMain's window handle, as the design records it: set by FormCreate, given up
// when the window goes. The batch posts to the handle its window gave the logic,
// never to this global.
extern std::atomic<platform::WindowHandle> MainWindowHandle;

enum class Bar { Single, Total };

// What the logic tells its view; every call comes from the logic's own calls,
// on the view's thread.
class MainWindowView {
  public:
    virtual ~MainWindowView() = default;
    // Items were added or removed: draw the whole list again.
    virtual void ListChanged() = 0;
    // One item's status, state or result changed.
    virtual void ItemChanged(std::size_t index) = 0;
    // A batch started or ended: b_chose, b_start and drops change.
    virtual void RunningChanged() = 0;
    // The value a bar shows changed (not merely its count of parts).
    virtual void BarChanged(Bar bar) = 0;
    // Folders named could not be read; a warning that does not block the window.
    virtual void ShowUnreadableFolders(const std::string& text) = 0;
    // The batch a close waited for has ended: close the window now.
    virtual void CloseWindow() = 0;
};

class MainWindowLogic {
  public:
    explicit MainWindowLogic(MainWindowView& view);
    MainWindowLogic(const MainWindowLogic&) = delete;
    MainWindowLogic& operator=(const MainWindowLogic&) = delete;
    // Stops a running batch and waits for it; gives up MainWindowHandle.
    ~MainWindowLogic();

    // The window's handle becomes MainWindowHandle; with at least two arguments
    // the files after the first word are listed, waiting, with its operation.
    void FormCreate(platform::WindowHandle handle, const std::vector<std::string>& commandLine);
    // The handle FormCreate was given: where the batch's messages go.
    platform::WindowHandle Handle() const { return handle_; }
    // A start's words, as FormCreate takes them (a later start's, handed over, too):
    // false when they name no file.
    bool AddCommandLine(const std::vector<std::string>& words);

    // The settings. The operation applies to files added later; grade, replace
    // flag and password are read by a running batch for each file it starts.
    void SetOperation(BatchOperation operation);
    void SetGrade(int grade);
    void SetReplace(bool replace);
    void SetUsePassword(bool use);
    void SetPassword(platform::Secret password);
    BatchOperation Operation() const { return operation_; }
    int Grade() const { return settings_.Grade; }
    bool Replace() const { return settings_.Replace; }
    bool UsePassword() const { return settings_.UsePassword; }
    // The field's text as last accepted, whether or not its box is checked.
    const std::string& Password() const { return platform::TextOf(password_); }
    // E_pwd: enabled exactly when the password box is checked.
    bool PasswordFieldEnabled() const { return settings_.UsePassword; }

    const std::vector<ListItem>& Items() const { return items_; }
    // Files chosen or dropped: only waiting items stay, then the files (folders
    // stand for the regular files under them) join with the current operation.
    void AddFiles(std::vector<std::string> paths);

    bool Running() const { return worker_ != nullptr; }
    // The chooser, 开始 and drops work only while no batch runs.
    bool ChooserEnabled() const { return !Running(); }
    bool StartEnabled() const { return !Running(); }
    bool AcceptsFiles() const { return !Running(); }
    // b_startClick: processes every item, from the top.
    void Start();

    enum class CloseAnswer { Close, AfterBatch };
    // Closing during a batch stops it (the file in progress is left as it was) and
    // closes once it has ended; the view disables itself meanwhile.
    CloseAnswer RequestClose();
    // The user's session is ending, and the process with it: a running batch stops
    // (the file in progress is left as it was) and has ended when this returns.
    void EndSession();

    const BarValue& SingleBar() const { return single_; }
    const BarValue& TotalBar() const { return total_; }

    // A message posted to the window's handle. True when it was one of the batch's
    // (WM_FILE_BEGIN, WM_FILE_PROGRESS and the worker's), which the view then drops.
    bool Receive(unsigned message, std::int64_t wparam, std::int64_t lparam);

  private:
    void AddFiles(std::vector<std::string> paths, BatchOperation operation);
    void CleanList();
    void PublishSettings();
    void SetBar(Bar bar, BarValue value);
    void ItemStarted(std::size_t index);
    void ItemFinished(std::size_t index);
    void BatchEnded();

    MainWindowView& view_;
    platform::WindowHandle handle_ = 0;
    std::vector<ListItem> items_;
    BatchOperation operation_ = BatchOperation::Encrypt;
    BatchSettings settings_;
    platform::SharedSecret password_;
    std::shared_ptr<LiveSettings> liveSettings_;
    BarValue single_{100, 0};
    BarValue total_{0, 0};
    bool closeAfterBatch_ = false;
    // Exists from Start until WM_BATCH_ENDED arrives; last, so it is gone first.
    std::unique_ptr<TFileOpera> worker_;
};
