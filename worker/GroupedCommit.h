// The batch loop for many files in one go (the command-line tool): each file's
// temporary file is written in list order and made durable by a few threads at
// once, then the group's files take their final names in list order and each
// folder touched is synced once, so small files share the disk's syncs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "worker/F_oper.h"

struct GroupLimits {
    // Files written before the group is committed; each holds two descriptors (its
    // folder and its temporary file) until then.
    std::size_t Files = 64;
    // A group also ends once its files hold this many bytes, so large files are not
    // kept waiting for their results.
    std::uint64_t Bytes = std::uint64_t{16} << 20;
    std::size_t SyncThreads = 8;
};

// Runs the batch as RunBatch does, with the same checks and texts, but commits its
// files in groups. A file is reported done only once it has its final name; results
// come in list order. A stop request discards the temporary files of the group not
// yet committed and reports those files as stopped; one file's failure holds back
// no other.
void RunGroupedBatch(BatchHost& host, const std::atomic<bool>& stop,
                     const GroupLimits& limits = {});
