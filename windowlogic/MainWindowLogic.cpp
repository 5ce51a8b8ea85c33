#include "windowlogic/MainWindowLogic.h"

#include <utility>

#include "engine/ProgressMessages.h"
#include "windowlogic/WindowCommandLine.h"
#include "windowlogic/WindowTexts.h"
#include "worker/F_oper.h"
#include "worker/FolderWalk.h"

std::atomic<platform::WindowHandle> MainWindowHandle{0};

MainWindowLogic::MainWindowLogic(MainWindowView& view)
    : view_(view), liveSettings_(std::make_shared<LiveSettings>()) {
    PublishSettings();
}

MainWindowLogic::~MainWindowLogic() {
    // Normally the batch has ended before the window goes; if not, the worker's own
    // destructor stops and joins it here, before anything it reports to is gone.
    worker_.reset();
    platform::WindowHandle ours = handle_;
    if (ours != 0) {
        MainWindowHandle.compare_exchange_strong(ours, 0);
    }
}

void MainWindowLogic::FormCreate(platform::WindowHandle handle,
                                 const std::vector<std::string>& commandLine) {
    handle_ = handle;
    MainWindowHandle.store(handle);
    AddCommandLine(commandLine);
}

bool MainWindowLogic::AddCommandLine(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return false;
    }
    AddFiles({words.begin() + 1, words.end()}, CommandLineOperation(words[0]));
    return true;
}

void MainWindowLogic::SetOperation(BatchOperation operation) {
    operation_ = operation;
}

void MainWindowLogic::SetGrade(int grade) {
    settings_.Grade = grade;
    PublishSettings();
}

void MainWindowLogic::SetReplace(bool replace) {
    settings_.Replace = replace;
    PublishSettings();
}

void MainWindowLogic::SetUsePassword(bool use) {
    settings_.UsePassword = use;
    PublishSettings();
}

void MainWindowLogic::SetPassword(platform::Secret password) {
    // A batch still reading the old one keeps it until its file is done.
    password_ = std::make_shared<const platform::Secret>(std::move(password));
    PublishSettings();
}

// The text of an unchecked field stays, but no batch reads it.
void MainWindowLogic::PublishSettings() {
    BatchSettings published = settings_;
    published.Password = settings_.UsePassword ? password_ : nullptr;
    liveSettings_->Set(published);
}

void MainWindowLogic::AddFiles(std::vector<std::string> paths) {
    AddFiles(std::move(paths), operation_);
}

// Folders stand for the regular files under them, from the command line, the
// chooser and a drop alike.
void MainWindowLogic::AddFiles(std::vector<std::string> paths, BatchOperation operation) {
    CleanList();
    ExpandedFiles expanded = ExpandFolders(std::move(paths));
    for (std::string& file : expanded.Files) {
        ListItem item;
        item.Path = std::move(file);
        item.Operation = operation;
        items_.push_back(std::move(item));
    }
    view_.ListChanged();
    if (!expanded.Unreadable.empty()) {
        view_.ShowUnreadableFolders(UnreadableFoldersText(expanded.Unreadable));
    }
}

// Only items still waiting stay, in their order.
void MainWindowLogic::CleanList() {
    std::erase_if(items_, [](const ListItem& item) { return item.State != ItemState::Waiting; });
}

void MainWindowLogic::Start() {
    if (Running()) {
        return;
    }
    std::vector<BatchItem> batch;
    batch.reserve(items_.size());
    for (const ListItem& item : items_) {
        batch.push_back({item.Path, item.Operation});
    }
    worker_ = std::make_unique<TFileOpera>(std::move(batch), liveSettings_, handle_);
    view_.RunningChanged();
}

MainWindowLogic::CloseAnswer MainWindowLogic::RequestClose() {
    if (!Running()) {
        return CloseAnswer::Close;
    }
    closeAfterBatch_ = true;
    worker_->RequestStop();
    return CloseAnswer::AfterBatch;
}

void MainWindowLogic::EndSession() {
    // The worker's destructor stops and joins; its late messages are then dropped.
    worker_.reset();
}

bool MainWindowLogic::Receive(unsigned message, std::int64_t wparam, std::int64_t lparam) {
    switch (message) {
        case WM_FILE_BEGIN:
            SetBar(Bar::Single, {wparam, 0});
            return true;
        case WM_FILE_PROGRESS:
            SetBar(Bar::Single, {single_.Total, wparam});
            return true;
        case WM_BATCH_PROGRESS:
            SetBar(Bar::Total, {lparam, wparam});
            return true;
        case WM_ITEM_STARTED:
            ItemStarted(static_cast<std::size_t>(wparam));
            return true;
        case WM_ITEM_FINISHED:
            ItemFinished(static_cast<std::size_t>(wparam));
            return true;
        case WM_BATCH_ENDED:
            BatchEnded();
            return true;
        default:
            return false;
    }
}

void MainWindowLogic::SetBar(Bar bar, BarValue value) {
    BarValue& current = bar == Bar::Single ? single_ : total_;
    const int shown = current.Percent();
    current = value;
    if (current.Percent() != shown) {
        view_.BarChanged(bar);
    }
}

// The items cannot change during a batch, so an index names the same item the
// worker was given; a late message of a batch that is gone is dropped.
void MainWindowLogic::ItemStarted(std::size_t index) {
    if (!Running() || index >= items_.size()) {
        return;
    }
    ListItem& item = items_[index];
    item.State = ItemState::Started;
    view_.ItemChanged(index);
}

void MainWindowLogic::ItemFinished(std::size_t index) {
    if (!Running() || index >= items_.size()) {
        return;
    }
    const ItemResult result = worker_->Result(index);
    ListItem& item = items_[index];
    item.State = ItemState::Finished;
    item.End = result.End;
    item.Summary = result.SummaryMessage;
    item.Seconds = result.Seconds;
    view_.ItemChanged(index);
}

void MainWindowLogic::BatchEnded() {
    if (!Running()) {
        return;
    }
    worker_.reset();
    view_.RunningChanged();
    if (closeAfterBatch_) {
        closeAfterBatch_ = false;
        view_.CloseWindow();
    }
}
