#include "worker/SyncPool.h"

#include <utility>

#include "platform/Thread.h"

SyncPool::SyncPool(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.push_back(platform::start_thread_without_signals([this] { Work(); }));
    }
}

SyncPool::~SyncPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

std::future<int> SyncPool::Sync(GUARD_FILE& job) {
    std::packaged_task<int()> task([&job] { return job.SyncPrepared(); });
    std::future<int> result = task.get_future();
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
}

void SyncPool::Work() {
    for (;;) {
        std::packaged_task<int()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}
