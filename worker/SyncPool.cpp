#include "worker/SyncPool.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// A worker only waits, calls fsync and close and takes the next task: a small
// stack leaves room for many threads under a tight memory limit.
constexpr std::size_t kStackBytes = std::size_t{256} << 10;

}  // namespace

SyncPool::SyncPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}

SyncPool::~SyncPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    threads_.clear();
}

void SyncPool::Sync(Task& task) {
    {
        const std::lock_guard lock(mutex_);
        task.Now = Task::State::Waiting;
        try {
            queue_.push_back(&task);
        } catch (const std::bad_alloc&) {
            // Left out of the queue, the task is synced by whoever waits for it.
            return;
        }
        StartThreadIfNeeded();
    }
    wake_.notify_one();
}

// One task is left for whoever waits for it, so a one-file run starts no thread;
// beyond that a thread is started for each task no idle thread can take. When none
// can be started, the tasks wait for their callers.
void SyncPool::StartThreadIfNeeded() {
    if (queue_.size() <= idle_ + 1 || threads_.size() >= maxThreads_) {
        return;
    }
    try {
        threads_.reserve(maxThreads_);
    } catch (const std::bad_alloc&) {
        maxThreads_ = threads_.size();
        return;
    }
    platform::Thread thread;
    if (platform::StartThreadWithoutSignals([this] { Work(); }, kStackBytes, thread) != 0) {
        maxThreads_ = threads_.size();
        return;
    }
    threads_.push_back(std::move(thread));
}

int SyncPool::Wait(Task& task) {
    std::unique_lock lock(mutex_);
    if (task.Now == Task::State::Waiting) {
        if (const auto queued = std::find(queue_.begin(), queue_.end(), &task);
            queued != queue_.end()) {
            queue_.erase(queued);
        }
        task.Now = Task::State::Running;
        lock.unlock();
        task.Result = task.Job->SyncPrepared();
        lock.lock();
        task.Now = Task::State::Done;
    }
    done_.wait(lock, [&task] { return task.Now == Task::State::Done; });
    return task.Result;
}

std::size_t SyncPool::ThreadCount() {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

void SyncPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {
            return;
        }
        Task* task = queue_.front();
        queue_.pop_front();
        task->Now = Task::State::Running;
        lock.unlock();
        const int result = task->Job->SyncPrepared();
        lock.lock();
        task->Result = result;
        task->Now = Task::State::Done;
        done_.notify_all();
    }
}
