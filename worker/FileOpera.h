// TFileOpera: the window's batch worker. It runs the shared batch loop on its own
// thread and never touches a widget: the settings come from a store the window
// keeps current, and every change to the window goes back as a queued signal.
#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "worker/F_oper.h"

// The window's list texts.
inline constexpr char OPERATION_ENCRYPT[] = "加密";
inline constexpr char OPERATION_DECRYPT[] = "解密";
inline constexpr char STATUS_WAITING[] = "等待";
inline constexpr char STATUS_STARTED[] = "开始...";

// The window's settings as last set on the user-interface thread, readable from any thread.
class LiveSettings {
  public:
    void Set(const BatchSettings& settings);
    BatchSettings Get() const;

  private:
    mutable std::mutex lock_;
    BatchSettings settings_;
};

struct BatchItem {
    std::string Path;  // exact bytes of the file name
    BatchOperation Operation;
};

class TFileOpera : public QThread {
    Q_OBJECT

  public:
    // The list cannot change while a batch runs (the chooser is disabled), so the
    // items are handed over once; the settings are read afresh for every file.
    TFileOpera(std::vector<BatchItem> items, std::shared_ptr<const LiveSettings> settings);
    TFileOpera(const TFileOpera&) = delete;
    TFileOpera& operator=(const TFileOpera&) = delete;
    // Requests the stop and waits for the thread to end.
    ~TFileOpera() override;

    // The file in progress stops at its next block boundary, the pause after a file
    // ends at once and no further file starts.
    void RequestStop();

  signals:
    void ItemStarted(int index);
    // `resultText` is the item's status text: ResultText of its summary and time.
    void ItemFinished(int index, const QString& resultText);
    void BatchProgress(qint64 done, qint64 total);

  protected:
    void run() override;

  private:
    class Host;

    std::vector<BatchItem> items_;
    std::shared_ptr<const LiveSettings> settings_;
    std::atomic<bool> stop_{false};
    // Wakes the pause after a file when the stop is requested.
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
};
