// A power cut played on what the volatile-cache disk recorded (VolatileDisk.h):
// the state its disk would hold had the power gone just before a given operation,
// under a policy for what its cache had written by then. What was flushed always
// survives: a file's data and inode as at its last fsync or fdatasync, a folder's
// entries as at its last fsync. The record up to that operation is all the disk
// had been asked when the power went, and no program could have acted on what
// came later, so one recorded run gives the disk after a cut at every operation.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/VolatileDisk.h"

namespace testing_support {

enum class CutPolicy {
    // Only what was flushed.
    Flushed,
    // Every change of names issued survives, unflushed file data and inodes do not:
    // the file renamed into place that comes back empty.
    AllNames,
    // Changes of names survive in the order they were issued, up to a chosen point,
    // and with them those a later fsync of their folder made durable.
    NamesUpToPoint,
};

const char* PolicyName(CutPolicy policy);

struct SurvivingFile {
    NodeId Id = 0;
    // As last flushed, or as created when never flushed.
    std::shared_ptr<const DiskNode> Node;
};

// Every name the disk holds after the cut, "work/a.txt" for /work/a.txt; folders too.
using SurvivingState = std::map<std::string, SurvivingFile>;

class PowerCut {
  public:
    explicit PowerCut(const DiskTrace& trace);

    // Moves the cut to just before operation `k` (0 to every operation), forward only.
    void AdvanceTo(std::size_t k);
    std::size_t At() const { return at_; }
    // The disk as the programs saw it just before the cut.
    const Disk& Live() const { return live_; }

    // What the disk holds after the cut. With NamesUpToPoint the changes of names
    // issued before operation `point` (at most the cut) survive.
    SurvivingState State(CutPolicy policy, std::size_t point = 0) const;
    // The points that give NamesUpToPoint different states at this cut: 0 and just
    // after each change of names before it.
    std::vector<std::size_t> Points() const;

  private:
    bool MadeDurable(const DiskOp& op, std::size_t index) const;
    SurvivingState Walk(
        const std::map<NodeId, const std::map<std::string, NodeId>*>& entries) const;

    const DiskTrace& trace_;
    Disk live_;
    // The starting disk's names only, for replaying changes of names.
    Disk startNames_;
    std::map<NodeId, std::shared_ptr<const DiskNode>> durable_;
    std::map<NodeId, std::size_t> lastFlush_;
    std::size_t at_ = 0;
};

// Writes `state` into the empty folder `folder`: contents, modes, owners, times,
// extended attributes and hard links. Returns 0 or an errno value.
int WriteState(const SurvivingState& state, const std::string& folder);

}  // namespace testing_support
