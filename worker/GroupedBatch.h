// The batch loop for many files in one go (the command-line tool): each file's
// temporary file is written in list order; the files written are handed in batches
// to a few threads that make them durable while the next batch is written; each
// file takes its final name once it and every file before it are durable, and each
// folder touched is synced once per group, so small files share the disk's syncs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "worker/BatchLoop.h"

struct GroupLimits {
    // Files written before the group is committed, fewer where the descriptors free
    // at the start do not allow them: each holds its folder and its temporary file
    // open until its sync, and its folder until the group's end. A held file costs
    // about a kilobyte of memory.
    std::size_t Files = 4096;
    // A group also ends once its files hold this many bytes, so large files are not
    // kept waiting for their results.
    std::uint64_t Bytes = std::uint64_t{16} << 20;
    std::size_t SyncThreads = 8;
    // The written files are handed to the sync threads once this many files or
    // bytes are waiting: synced together, small files share the writes of their
    // folder and of the disk's blocks that hold several files' records, which a
    // sync as each file ends would write again for every file.
    std::size_t SyncBatchFiles = 256;
    std::uint64_t SyncBatchBytes = std::uint64_t{4} << 20;
};

// Runs the batch as RunBatch does, with the same checks and texts, but commits its
// files in groups. A file is reported done only once it is durable under its final
// name; results come in list order. A stop request discards the temporary files of
// the group not yet committed and reports those files as stopped; one file's
// failure holds back no other. A file that fails for want of room or descriptors
// while the group holds others is tried again alone once the group is committed.
void RunGroupedBatch(BatchHost& host, const std::atomic<bool>& stop,
                     const GroupLimits& limits = {});
