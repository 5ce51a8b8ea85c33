// TFileOpera: the window's batch worker. It runs the shared batch loop on a
// standard thread and never touches a window: the settings come from a store the
// window keeps current, and every change to the window goes to it as a posted
// message, after the file job's own WM_FILE_BEGIN and WM_FILE_PROGRESS.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Message.h"
#include "worker/BatchLoop.h"

// What the worker posts to its window, in this order for each file.
// wparam: the item's index.
inline constexpr unsigned WM_ITEM_STARTED = 1027;
// wparam: the item's index; its result is kept by the worker (Result).
inline constexpr unsigned WM_ITEM_FINISHED = 1028;
// wparam: files finished, lparam: files in the batch.
inline constexpr unsigned WM_BATCH_PROGRESS = 1029;
// The last message of a batch: the worker's thread is ending.
inline constexpr unsigned WM_BATCH_ENDED = 1030;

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

class TFileOpera {
  public:
    // Starts the batch at once. The list cannot change while a batch runs (the
    // chooser is disabled), so the items are handed over once; the settings are
    // read afresh for every file.
    TFileOpera(std::vector<BatchItem> items, std::shared_ptr<const LiveSettings> settings,
               platform::WindowHandle window);
    TFileOpera(const TFileOpera&) = delete;
    TFileOpera& operator=(const TFileOpera&) = delete;
    // Requests the stop and waits for the thread to end.
    ~TFileOpera();

    // The file in progress stops at its next block boundary, the pause after a file
    // ends at once and no further file starts.
    void RequestStop();

    // The result of an item whose WM_ITEM_FINISHED has been posted.
    ItemResult Result(std::size_t index) const;

  private:
    class Host;
    void Run();

    const std::vector<BatchItem> items_;
    const std::shared_ptr<const LiveSettings> settings_;
    const platform::WindowHandle window_;
    std::atomic<bool> stop_{false};
    mutable std::mutex resultsLock_;
    std::vector<ItemResult> results_;
    // Wakes the pause after a file when the stop is requested.
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
    // Last: it starts once everything above is ready.
    std::thread thread_;
};
