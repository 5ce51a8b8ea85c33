// A few threads that make prepared temporary files durable while the batch goes
// on writing the next ones; the disk then takes several files' syncs together.
// Threads are started only as files wait for them; a file no thread has taken
// (none could be started, or none was needed) is synced by whoever waits for it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/Encrypt_file.h"
#include "platform/Thread.h"

class SyncPool {
  public:
    // One prepared file handed to the pool; it stays where it is, and its job
    // untouched, until Wait returned.
    struct Task {
        GUARD_FILE* Job = nullptr;
        enum class State { Waiting, Running, Done } Now = State::Waiting;
        // What the job's SyncPrepared returned.
        int Result = 0;
    };

    explicit SyncPool(std::size_t maxThreads);
    SyncPool(const SyncPool&) = delete;
    SyncPool& operator=(const SyncPool&) = delete;
    // Ends the threads; every task handed in must have been waited for.
    ~SyncPool();

    // Queues `task` for one of the threads.
    void Sync(Task& task);
    // What `task`'s sync returned, syncing it here when no thread has taken it.
    int Wait(Task& task);
    // How many threads were started.
    std::size_t ThreadCount();

  private:
    void Work();
    void StartThreadIfNeeded();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Task*> queue_;
    std::size_t idle_ = 0;
    std::size_t maxThreads_;
    bool closing_ = false;
    std::vector<platform::Thread> threads_;
};
