// A few threads that make prepared temporary files durable while the batch goes
// on writing the next ones; the disk then takes several files' syncs together.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Encrypt_file.h"

class SyncPool {
  public:
    explicit SyncPool(std::size_t threads);
    SyncPool(const SyncPool&) = delete;
    SyncPool& operator=(const SyncPool&) = delete;
    // Finishes what was handed in, then ends the threads.
    ~SyncPool();

    // Calls `job.SyncPrepared()` on one of the threads; the job must stay untouched
    // until the future is ready.
    std::future<int> Sync(GUARD_FILE& job);

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<int()>> queue_;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};
