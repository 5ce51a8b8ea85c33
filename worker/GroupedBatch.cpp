#include "worker/GroupedBatch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Limits.h"
#include "platform/Path.h"
#include "worker/SyncPool.h"

namespace {

// Descriptors left for what the program holds besides a group's files: standard
// streams, the log, a source being read, the folder of a file tried alone.
constexpr std::size_t kSpareDescriptors = 16;

// Each file of a group holds two descriptors until its sync.
std::size_t GroupFiles(const GroupLimits& limits) {
    const std::size_t free = platform::FreeDescriptorCount();
    const std::size_t room = free > kSpareDescriptors ? (free - kSpareDescriptors) / 2 : 0;
    return std::max<std::size_t>(1, std::min(limits.Files, room));
}

class GroupedBatch {
  public:
    GroupedBatch(BatchHost& host, const std::atomic<bool>& stop, const GroupLimits& limits);
    void Run();
    // After an allocation failed past every recovery: the files the group has not
    // committed lose their temporary files, as on a stop.
    void Abandon();

  private:
    struct Item {
        std::size_t Index = 0;
        std::unique_ptr<GUARD_FILE> Job;
        SyncPool::Task Sync;
        // From the hand-over of its sync to its commit.
        bool Syncing = false;
        // Failed for want of room or descriptors: tried again alone after the group.
        bool Retry = false;
        double Start = 0;
        double End = 0;
        ItemResult Result;
    };

    void Take(std::size_t index);
    void HandOver();
    void Commit(Item& item);
    void CommitHanded(std::size_t end);
    void CommitGroup();
    void RetryAlone(Item& item);
    void FailAlone(std::size_t index);
    void Report(std::size_t index, const ItemResult& result);
    bool HoldsWrittenFiles() const;

    BatchHost& host_;
    const std::atomic<bool>& stop_;
    const GroupLimits limits_;
    std::size_t groupFiles_;
    BatchFileSet batchFiles_;
    // Reserved once: the pool holds the addresses of the items' tasks.
    std::vector<Item> group_;
    // The group's items before this one have taken their final names or failed.
    std::size_t committed_ = 0;
    // The group's items before this one were handed to the pool, or need no sync.
    std::size_t handed_ = 0;
    std::uint64_t unhandedBytes_ = 0;
    std::set<platform::FileId> groupIds_;
    std::uint64_t groupBytes_ = 0;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    // Items before this index are reported.
    std::size_t reportedUpTo_ = 0;
    // Last, so its threads end before the jobs they sync go.
    SyncPool pool_;
};

GroupedBatch::GroupedBatch(BatchHost& host, const std::atomic<bool>& stop,
                           const GroupLimits& limits)
    : host_(host),
      stop_(stop),
      limits_(limits),
      groupFiles_(GroupFiles(limits)),
      pool_(limits.SyncThreads) {
    try {
        group_.reserve(groupFiles_);
    } catch (const std::bad_alloc&) {
        groupFiles_ = 1;
        group_.reserve(groupFiles_);
    }
}

void GroupedBatch::Run() {
    total_ = host_.ItemCount();
    host_.SetBatchProgress(done_, total_);
    for (std::size_t i = 0; !stop_.load() && i < host_.ItemCount(); ++i) {
        try {
            Take(i);
        } catch (const std::bad_alloc&) {
            FailAlone(i);
        }
    }
    CommitGroup();
}

void GroupedBatch::Take(std::size_t index) {
    batchFiles_.Learn(host_);
    // A file the group holds already, or one that may be a result the group has
    // not yet put in place, waits for the group: every file then finds what the
    // one-at-a-time loop would have left.
    const auto id = platform::IdentityOf(host_.ItemPath(index));
    if (!group_.empty() && (!id || groupIds_.contains(*id))) {
        CommitGroup();
        if (stop_.load()) {
            return;
        }
    }
    if (id) {
        groupIds_.insert(*id);
    }
    auto job = std::make_unique<GUARD_FILE>();
    job->CommitLater = true;
    host_.ItemStarted(index);
    Item& item = group_.emplace_back();
    item.Index = index;
    item.Job = std::move(job);
    item.Start = platform::MonotonicSeconds();
    StartItem(*item.Job, host_, index, stop_, batchFiles_);
    item.End = platform::MonotonicSeconds();
    if (item.Job->End == JobEnd::Prepared) {
        groupBytes_ += item.Job->PreparedBytes();
        unhandedBytes_ += item.Job->PreparedBytes();
    } else if (platform::IsLackOfRoom(item.Job->SystemError) && HoldsWrittenFiles()) {
        item.Retry = true;
        CommitGroup();
        return;
    }
    if (group_.size() >= groupFiles_ || groupBytes_ >= limits_.Bytes) {
        CommitGroup();
    } else if (group_.size() - handed_ >= limits_.SyncBatchFiles ||
               unhandedBytes_ >= limits_.SyncBatchBytes) {
        // The new batch goes first, so the threads never wait while the previous
        // one takes its names.
        const std::size_t previous = handed_;
        HandOver();
        CommitHanded(previous);
    }
}

// The files written since the last hand-over go to the pool together.
void GroupedBatch::HandOver() {
    for (; handed_ < group_.size(); ++handed_) {
        Item& item = group_[handed_];
        if (item.Job && item.Job->End == JobEnd::Prepared) {
            item.Sync.Job = item.Job.get();
            pool_.Sync(item.Sync);
            item.Syncing = true;
        }
    }
    unhandedBytes_ = 0;
}

bool GroupedBatch::HoldsWrittenFiles() const {
    return std::any_of(group_.begin(), group_.end(), [](const Item& item) {
        return item.Job && (item.Job->End == JobEnd::Prepared || item.Job->End == JobEnd::Done);
    });
}

void GroupedBatch::Commit(Item& item) {
    item.Syncing = false;
    item.Job->CommitPrepared(pool_.Wait(item.Sync));
    item.End = platform::MonotonicSeconds();
    item.Retry = item.Job->End != JobEnd::Done && platform::IsLackOfRoom(item.Job->SystemError);
}

// The files handed over before `end` take their final names in list order, each
// once it is durable. Their syncs ran while the next files were written, so this
// seldom waits.
void GroupedBatch::CommitHanded(std::size_t end) {
    for (; committed_ < end; ++committed_) {
        if (group_[committed_].Syncing) {
            Commit(group_[committed_]);
        }
    }
}

// Commits the rest of the group in list order, syncs each folder a rename went to
// once, tries the files that failed for want of room again alone, then reports
// every item of the group in list order. Resumes where it was if an allocation
// cut it short.
void GroupedBatch::CommitGroup() {
    HandOver();
    CommitHanded(handed_);
    std::set<std::string> folders;
    for (auto& item : group_) {
        if (item.Job && item.Job->End == JobEnd::Done &&
            folders.insert(platform::DirectoryOf(item.Job->FileName)).second) {
            item.Job->SyncFolder();
        }
    }
    // Their results taken, the jobs go, and with them the folders they held open.
    for (auto& item : group_) {
        if (item.Job && !item.Retry) {
            item.Result = ResultOf(*item.Job, item.End - item.Start);
            item.Job.reset();
        }
    }
    for (auto& item : group_) {
        if (item.Retry) {
            item.Retry = false;
            RetryAlone(item);
        }
    }
    for (auto& item : group_) {
        if (item.Index >= reportedUpTo_) {
            reportedUpTo_ = item.Index + 1;
            Report(item.Index, item.Result);
        }
    }
    group_.clear();
    committed_ = 0;
    handed_ = 0;
    unhandedBytes_ = 0;
    groupIds_.clear();
    groupBytes_ = 0;
}

// The group's commit freed what it could; the file runs once more on its own and
// is committed at once.
void GroupedBatch::RetryAlone(Item& item) {
    item.Job->CommitLater = false;
    StartItem(*item.Job, host_, item.Index, stop_, batchFiles_);
    item.Result = ResultOf(*item.Job, platform::MonotonicSeconds() - item.Start);
    item.Job.reset();
}

// An allocation of the loop's own failed around item `index`: the group is
// committed, which frees what it held, and the item fails alone unless it was in
// the group.
void GroupedBatch::FailAlone(std::size_t index) {
    CommitGroup();
    if (index < reportedUpTo_) {
        return;
    }
    reportedUpTo_ = index + 1;
    GUARD_FILE job;
    job.FileName = host_.ItemPath(index);
    job.OutOfMemory();
    Report(index, ResultOf(job, 0));
}

void GroupedBatch::Report(std::size_t index, const ItemResult& result) {
    host_.SetBatchProgress(++done_, total_);
    host_.ItemFinished(index, result);
    host_.AfterFile();
}

void GroupedBatch::Abandon() {
    for (; committed_ < group_.size(); ++committed_) {
        Item& item = group_[committed_];
        if (item.Syncing) {
            item.Syncing = false;
            pool_.Wait(item.Sync);
            item.Job->OutOfMemory();
        } else if (item.Job && item.Job->End == JobEnd::Prepared) {
            item.Job->OutOfMemory();
        }
    }
}

}  // namespace

void RunGroupedBatch(BatchHost& host, const std::atomic<bool>& stop, const GroupLimits& limits) {
    GroupedBatch batch(host, stop, limits);
    try {
        batch.Run();
    } catch (const std::bad_alloc&) {
        batch.Abandon();
        throw;
    }
}
