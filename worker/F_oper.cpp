#include "worker/F_oper.h"

#include <chrono>
#include <new>
#include <utility>

void LiveSettings::Set(const BatchSettings& settings) {
    const std::lock_guard guard(lock_);
    settings_ = settings;
}

BatchSettings LiveSettings::Get() const {
    const std::lock_guard guard(lock_);
    return settings_;
}

class TFileOpera::Host : public BatchHost {
  public:
    explicit Host(TFileOpera& worker) : worker_(worker) {}

    std::size_t ItemCount() override { return worker_.items_.size(); }
    std::string ItemPath(std::size_t index) override { return worker_.items_[index].Path; }
    BatchOperation ItemOperation(std::size_t index) override {
        return worker_.items_[index].Operation;
    }
    BatchSettings Settings() override { return worker_.settings_->Get(); }
    std::optional<platform::WindowHandle> ProgressTarget() override { return worker_.window_; }
    void ItemStarted(std::size_t index) override {
        Post(WM_ITEM_STARTED, static_cast<std::int64_t>(index), 0);
    }
    void ItemFinished(std::size_t index, const ItemResult& result) override {
        {
            const std::lock_guard guard(worker_.resultsLock_);
            worker_.results_[index] = result;
        }
        Post(WM_ITEM_FINISHED, static_cast<std::int64_t>(index), 0);
    }
    void SetBatchProgress(std::size_t done, std::size_t total) override {
        Post(WM_BATCH_PROGRESS, static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
    }
    // Long enough for the eye to follow the list from one file to the next;
    // cut short when the window is closing.
    void AfterFile() override {
        std::unique_lock lock(worker_.pauseLock_);
        worker_.pauseWake_.wait_for(lock, std::chrono::milliseconds(200),
                                    [this] { return worker_.stop_.load(); });
    }

    void Post(unsigned message, std::int64_t wparam, std::int64_t lparam) const {
        platform::post_message(worker_.window_, message, wparam, lparam);
    }

  private:
    TFileOpera& worker_;
};

TFileOpera::TFileOpera(std::vector<BatchItem> items, std::shared_ptr<const LiveSettings> settings,
                       platform::WindowHandle window)
    : items_(std::move(items)),
      settings_(std::move(settings)),
      window_(window),
      results_(items_.size()),
      thread_([this] { Run(); }) {}

TFileOpera::~TFileOpera() {
    RequestStop();
    thread_.join();
}

void TFileOpera::RequestStop() {
    {
        // Under the lock, so a pause about to start cannot miss the wake-up.
        const std::lock_guard guard(pauseLock_);
        stop_.store(true);
    }
    pauseWake_.notify_all();
}

ItemResult TFileOpera::Result(std::size_t index) const {
    const std::lock_guard guard(resultsLock_);
    return index < results_.size() ? results_[index] : ItemResult{};
}

void TFileOpera::Run() {
    Host host(*this);
    // Each file's job turns a failed allocation into that file's failure; one the
    // loop itself cannot make ends the batch early, the files after it not started.
    try {
        RunBatch(host, stop_);
    } catch (const std::bad_alloc&) {
    }
    host.Post(WM_BATCH_ENDED, 0, 0);
}
