/*
 * Runs RunBatch on a thread of its own, started by the constructor. Host adapts the BatchHost
 * callbacks to the batch: it reads items_ without the lock, since items_ never changes after
 * construction. Settings and result texts pass through lock_, and progress goes to window_ only as
 * posted messages. stop_ is passed to RunBatch and also cuts short the pause between files. The
 * destructor stops the batch and joins the thread.
 */
#include "ui/win32/WindowBatch.h"

#include <chrono>

class WindowBatch::Host : public BatchHost {
  public:
    explicit Host(WindowBatch& batch) : batch_(batch) {}

    std::size_t ItemCount() override { return batch_.items_.size(); }
    std::string ItemPath(std::size_t index) override { return batch_.items_[index].Path; }
    BatchOperation ItemOperation(std::size_t index) override {
        return batch_.items_[index].Operation;
    }
    // The settings are copied under the lock, so a SetSettings from the window's thread never
    // tears them.
    BatchSettings Settings() override {
        const std::lock_guard guard(batch_.lock_);
        return batch_.settings_;
    }
    void ItemStarted(std::size_t index) override { Post(WM_ITEM_STARTED, index, 0); }
    // The text is stored before the message is posted, so ResultText already has it when
    // WM_ITEM_FINISHED arrives.
    void ItemFinished(std::size_t index, const ItemResult& result) override {
        {
            const std::lock_guard guard(batch_.lock_);
            batch_.results_[index] = ::ResultText(result.Summary, result.Seconds);
        }
        Post(WM_ITEM_FINISHED, index, 0);
    }
    void SetBatchProgress(std::size_t done, std::size_t total) override {
        Post(WM_BATCH_PROGRESS, done, total);
    }
    // Long enough for the eye to follow the list; cut short by a stop.
    void AfterFile() override {
        std::unique_lock lock(batch_.lock_);
        batch_.pauseWake_.wait_for(lock, std::chrono::milliseconds(200),
                                   [this] { return batch_.stop_.load(); });
    }

  private:
    void Post(unsigned message, std::size_t wparam, std::size_t lparam) {
        platform::post_message(batch_.window_, message, static_cast<std::int64_t>(wparam),
                               static_cast<std::int64_t>(lparam));
    }
    WindowBatch& batch_;
};

// results_ is sized from items_, which is declared earlier and so already moved in. It holds one
// empty text per item.
WindowBatch::WindowBatch(platform::WindowHandle window, std::vector<BatchItem> items,
                         const BatchSettings& settings)
    : window_(window), items_(std::move(items)), settings_(settings), results_(items_.size()) {
    // The thread starts in the body, after every member, pauseWake_ included, has been
    // constructed.
    thread_ = std::thread([this] { Run(); });
}

WindowBatch::~WindowBatch() {
    RequestStop();
    thread_.join();
}

void WindowBatch::SetSettings(const BatchSettings& settings) {
    const std::lock_guard guard(lock_);
    settings_ = settings;
}

void WindowBatch::RequestStop() {
    {
        // Under the lock, so a pause about to start cannot miss the wake-up.
        const std::lock_guard guard(lock_);
        stop_.store(true);
    }
    pauseWake_.notify_all();
}

std::string WindowBatch::ResultText(std::size_t index) const {
    const std::lock_guard guard(lock_);
    // An index out of range gives an empty text.
    return index < results_.size() ? results_[index] : std::string();
}

void WindowBatch::Run() {
    Host host(*this);
    RunBatch(host, stop_);
    // The batch end is posted whether the batch finished or was stopped.
    platform::post_message(window_, WM_BATCH_ENDED, 0, 0);
}
