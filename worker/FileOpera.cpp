/*
 * Qt form of the batch worker. TFileOpera is a QThread whose run builds a Host adapter over its
 * items and settings and runs the shared batch loop. The adapter turns each loop callback into a
 * signal. LiveSettings is the mutex-guarded store read before every file. The destructor raises
 * the stop and waits for the thread; RequestStop also wakes the 200 ms pause after a file.
 */
#include "worker/FileOpera.h"

#include <chrono>
#include <utility>

void LiveSettings::Set(const BatchSettings& settings) {
    const std::lock_guard guard(lock_);
    // The whole struct is copied under the lock, so a reader never mixes a grade from one Set with
    // a password from another.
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
    void ItemStarted(std::size_t index) override {
        emit worker_.ItemStarted(static_cast<int>(index));
    }
    void ItemFinished(std::size_t index, const ItemResult& result) override {
        // The status text is formatted on the worker thread, so the window receives finished text
        // rather than the ItemResult.
        emit worker_.ItemFinished(static_cast<int>(index), QString::fromStdString(ResultText(
                                                               result.Summary, result.Seconds)));
    }
    void SetBatchProgress(std::size_t done, std::size_t total) override {
        emit worker_.BatchProgress(static_cast<qint64>(done), static_cast<qint64>(total));
    }
    // Long enough for the eye to follow the list from one file to the next;
    // cut short when the window is closing.
    void AfterFile() override {
        std::unique_lock lock(worker_.pauseLock_);
        // The predicate ends the wait as soon as stop_ is set and also absorbs spurious wake-ups;
        // otherwise the wait returns after 200 ms.
        worker_.pauseWake_.wait_for(lock, std::chrono::milliseconds(200),
                                    [this] { return worker_.stop_.load(); });
    }

  private:
    TFileOpera& worker_;
};

TFileOpera::TFileOpera(std::vector<BatchItem> items, std::shared_ptr<const LiveSettings> settings)
    : items_(std::move(items)), settings_(std::move(settings)) {}

TFileOpera::~TFileOpera() {
    // The stop comes first so the loop leaves at its next check. wait() then blocks until run
    // returns, so the members the thread uses stay alive.
    RequestStop();
    wait();
}

void TFileOpera::RequestStop() {
    {
        // Under the lock, so a pause about to start cannot miss the wake-up.
        const std::lock_guard guard(pauseLock_);
        // Setting the flag under pauseLock_ means a pausing thread either sees it in the predicate
        // before sleeping or is already waiting when notify_all runs.
        stop_.store(true);
    }
    pauseWake_.notify_all();
}

void TFileOpera::run() {
    Host host(*this);
    // stop_ is passed by reference, so a RequestStop from the window's thread reaches the running
    // loop.
    RunBatch(host, stop_);
}
