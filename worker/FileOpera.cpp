#include "worker/FileOpera.h"

#include <utility>

#include "platform/Clock.h"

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
    std::string ItemOperation(std::size_t index) override {
        return worker_.items_[index].Operation;
    }
    BatchSettings Settings() override { return worker_.settings_->Get(); }
    void SetItemStatus(std::size_t index, const std::string& text) override {
        emit worker_.ItemStatus(static_cast<int>(index), QString::fromStdString(text));
    }
    void SetBatchProgress(std::size_t done, std::size_t total) override {
        emit worker_.BatchProgress(static_cast<qint64>(done), static_cast<qint64>(total));
    }
    // Long enough for the eye to follow the list from one file to the next;
    // skipped when the window is closing.
    void AfterFile() override {
        if (!worker_.stop_.load()) {
            platform::sleep_milliseconds(200);
        }
    }

  private:
    TFileOpera& worker_;
};

TFileOpera::TFileOpera(std::vector<BatchItem> items, std::shared_ptr<const LiveSettings> settings)
    : items_(std::move(items)), settings_(std::move(settings)) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TFileOpera::RequestStop() {
    stop_.store(true);
}

void TFileOpera::run() {
    Host host(*this);
    RunBatch(host, stop_);
}
