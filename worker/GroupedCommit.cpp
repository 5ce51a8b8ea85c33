#include "worker/GroupedCommit.h"

#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "worker/SyncPool.h"

namespace {

struct GroupItem {
    std::size_t index = 0;
    std::unique_ptr<GUARD_FILE> job;
    // Set for a prepared file: what its sync returned.
    std::future<int> synced;
    double start = 0;
    double end = 0;
};

// Commits the group in list order, syncs each folder a rename went to once, then
// reports every item of the group in list order.
void CommitGroup(std::vector<GroupItem>& group, BatchHost& host, std::size_t& done,
                 std::size_t total) {
    std::set<std::string> folders;
    std::vector<GUARD_FILE*> folderSyncs;
    for (auto& item : group) {
        if (item.job->End != JobEnd::Prepared) {
            continue;
        }
        item.job->CommitPrepared(item.synced.get());
        item.end = platform::monotonic_seconds();
        if (item.job->End == JobEnd::Done &&
            folders.insert(platform::DirectoryOf(item.job->FileName)).second) {
            folderSyncs.push_back(item.job.get());
        }
    }
    for (GUARD_FILE* job : folderSyncs) {
        job->SyncFolder();
    }
    for (auto& item : group) {
        host.SetBatchProgress(++done, total);
        host.ItemFinished(item.index, ResultOf(*item.job, item.end - item.start));
        host.AfterFile();
    }
    group.clear();
}

}  // namespace

void RunGroupedBatch(BatchHost& host, const std::atomic<bool>& stop, const GroupLimits& limits) {
    BatchFileSet batchFiles;
    SyncPool pool(limits.SyncThreads);
    const std::size_t total = host.ItemCount();
    std::size_t done = 0;
    host.SetBatchProgress(done, total);
    std::vector<GroupItem> group;
    std::set<platform::FileId> groupFiles;
    std::uint64_t groupBytes = 0;
    const auto commit = [&] {
        CommitGroup(group, host, done, total);
        groupFiles.clear();
        groupBytes = 0;
    };
    for (std::size_t i = 0; !stop.load() && i < host.ItemCount(); ++i) {
        batchFiles.Learn(host);
        // A file the group holds already, or one that may be a result the group has
        // not yet put in place, waits for the group: every file then finds what the
        // one-at-a-time loop would have left.
        const auto id = platform::IdentityOf(host.ItemPath(i));
        if (!group.empty() && (!id || groupFiles.contains(*id))) {
            commit();
            if (stop.load()) {
                break;
            }
        }
        if (id) {
            groupFiles.insert(*id);
        }
        host.ItemStarted(i);
        GroupItem item;
        item.index = i;
        item.job = std::make_unique<GUARD_FILE>();
        item.job->CommitLater = true;
        item.start = platform::monotonic_seconds();
        StartItem(*item.job, host, i, stop, batchFiles);
        item.end = platform::monotonic_seconds();
        if (item.job->End == JobEnd::Prepared) {
            groupBytes += item.job->PreparedBytes();
            item.synced = pool.Sync(*item.job);
        }
        group.push_back(std::move(item));
        if (group.size() >= limits.Files || groupBytes >= limits.Bytes) {
            commit();
        }
    }
    CommitGroup(group, host, done, total);
}
