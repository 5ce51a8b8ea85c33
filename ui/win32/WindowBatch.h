// The window's batch worker: the shared batch loop on a standard thread, reporting
// to the window only by messages posted to its handle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Message.h"
#include "worker/F_oper.h"

// Posted to the window: wparam is the item's index, or done and total for the bar.
inline constexpr unsigned WM_ITEM_STARTED = 1027;
inline constexpr unsigned WM_ITEM_FINISHED = 1028;
inline constexpr unsigned WM_BATCH_PROGRESS = 1029;
inline constexpr unsigned WM_BATCH_ENDED = 1030;

struct BatchItem {
    std::string Path;
    BatchOperation Operation;
};

class WindowBatch {
  public:
    WindowBatch(platform::WindowHandle window, std::vector<BatchItem> items,
                const BatchSettings& settings);
    WindowBatch(const WindowBatch&) = delete;
    WindowBatch& operator=(const WindowBatch&) = delete;
    // Requests the stop and waits for the thread to end.
    ~WindowBatch();

    // Read by the loop before each file.
    void SetSettings(const BatchSettings& settings);
    void RequestStop();
    // The result text of a finished item, once WM_ITEM_FINISHED for it has come.
    std::string ResultText(std::size_t index) const;

  private:
    class Host;
    void Run();

    platform::WindowHandle window_;
    std::vector<BatchItem> items_;
    mutable std::mutex lock_;
    BatchSettings settings_;
    std::vector<std::string> results_;
    std::atomic<bool> stop_{false};
    std::condition_variable pauseWake_;
    std::thread thread_;
};
