/*
 * Rebuilds what a recorded disk would hold after a power cut. The constructor takes every starting
 * node as durable and keeps a copy of the start with file contents emptied. AdvanceTo replays
 * operations on the live disk up to the cut, snapshotting nodes when made or flushed and noting
 * each node's last flush. State picks, by policy, which folder entries count, and Walk turns them
 * into paths whose contents come from the durable snapshots. WriteState lays such a state out in a
 * real folder.
 */
#include "tests/support/PowerCut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace testing_support {

const char* PolicyName(CutPolicy policy) {
    switch (policy) {
        case CutPolicy::Flushed:
            return "only what was flushed";
        case CutPolicy::AllNames:
            return "every change of names";
        case CutPolicy::NamesUpToPoint:
            return "changes of names in order up to a point";
    }
    return "";
}

PowerCut::PowerCut(const DiskTrace& trace)
    : trace_(trace), live_(trace.Start), startNames_(trace.Start) {
    for (const auto& [id, node] : trace.Start.Nodes()) {
        // Every node on the starting disk counts as durable, as if flushed before the trace began.
        durable_[id] = std::make_shared<const DiskNode>(node);
    }
    // Contents do not matter for replaying names: each write of a file would cut
    // them away again.
    for (const auto& [id, node] : trace.Start.Nodes()) {
        if (!node.Folder && !node.Data.empty()) {
            DiskOp empty;
            empty.Kind = DiskOpKind::Truncate;
            empty.Node = id;
            startNames_.Apply(empty);
        }
    }
}

void PowerCut::AdvanceTo(std::size_t k) {
    // at_ never goes back, and a k beyond the trace stops at its end; AdvanceTo(5) then
    // AdvanceTo(3) leaves at_ at 5.
    for (; at_ < k && at_ < trace_.Ops.size(); ++at_) {
        const DiskOp& op = trace_.Ops[at_];
        live_.Apply(op);
        if (op.Kind == DiskOpKind::Create || op.Kind == DiskOpKind::MakeFolder ||
            op.Kind == DiskOpKind::Flush) {
            // A new node is as it was made until it is flushed.
            if (const DiskNode* node = live_.Node(op.Node); node != nullptr) {
                durable_[op.Node] = std::make_shared<const DiskNode>(*node);
            }
        }
        if (op.Kind == DiskOpKind::Flush) {
            // The index of the node's latest flush before the cut, which MadeDurable compares with
            // a change's index.
            lastFlush_[op.Node] = at_;
        }
    }
}

// True when a folder the change touched was flushed after it, before the cut.
bool PowerCut::MadeDurable(const DiskOp& op, std::size_t index) const {
    // Checks both folder fields of the change, where 0 means no folder. A change at 4 whose folder
    // was flushed at 6 counts once the cut is past 6.
    for (const NodeId folder : {op.Folder, op.ToFolder}) {
        const auto flushed = lastFlush_.find(folder);
        if (folder != 0 && flushed != lastFlush_.end() && flushed->second > index) {
            return true;
        }
    }
    return false;
}

SurvivingState PowerCut::Walk(
    const std::map<NodeId, const std::map<std::string, NodeId>*>& entries) const {
    SurvivingState state;
    std::set<NodeId> visited = {kRootNode};
    std::vector<std::pair<std::string, NodeId>> folders = {{"", kRootNode}};
    // folders grows while it is read, so it acts as a breadth-first queue from the root; visited
    // stops a folder reached under two names from being walked twice.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto [prefix, folder] = folders[i];
        const auto names = entries.find(folder);
        if (names == entries.end() || names->second == nullptr) {
            continue;
        }
        for (const auto& [name, id] : *names->second) {
            const auto durable = durable_.find(id);
            // A name whose node has no durable snapshot is left out, and nothing under it is
            // walked.
            if (durable == durable_.end()) {
                continue;
            }
            // "work" and "a.txt" give "work/a.txt"; a child of the root is just "a.txt".
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            state[path] = {id, durable->second};
            if (durable->second->Folder && visited.insert(id).second) {
                folders.emplace_back(path, id);
            }
        }
    }
    return state;
}

SurvivingState PowerCut::State(CutPolicy policy, std::size_t point) const {
    std::map<NodeId, const std::map<std::string, NodeId>*> entries;
    switch (policy) {
        case CutPolicy::Flushed:
            for (const auto& [id, node] : durable_) {
                entries[id] = &node->Entries;
            }
            return Walk(entries);
        case CutPolicy::AllNames:
            for (const auto& [id, node] : live_.Nodes()) {
                entries[id] = &node.Entries;
            }
            return Walk(entries);
        case CutPolicy::NamesUpToPoint:
            break;
    }
    // Replays, from the starting names, each change of names before the cut that comes before
    // point or was later made durable; with point 3, a rename at 5 survives only if its folder was
    // flushed after 5.
    Disk names = startNames_;
    for (std::size_t i = 0; i < at_; ++i) {
        const DiskOp& op = trace_.Ops[i];
        if (ChangesNames(op.Kind) && (i < point || MadeDurable(op, i))) {
            names.Apply(op);
        }
    }
    for (const auto& [id, node] : names.Nodes()) {
        entries[id] = &node.Entries;
    }
    return Walk(entries);
}

std::vector<std::size_t> PowerCut::Points() const {
    std::vector<std::size_t> points = {0};
    for (std::size_t i = 0; i < at_; ++i) {
        if (ChangesNames(trace_.Ops[i].Kind)) {
            // Changes of names at 2 and 5, with the cut at 7, give 0, 3 and 6.
            points.push_back(i + 1);
        }
    }
    return points;
}

namespace {

timespec TimeOf(std::int64_t nanoseconds) {
    return {static_cast<time_t>(nanoseconds / 1000000000),
            static_cast<long>(nanoseconds % 1000000000)};
}

int WriteFile(const std::string& path, const DiskNode& node) {
    // O_EXCL fails on an existing name; the real mode is set once the data and attributes are in.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    for (std::size_t done = 0; error == 0 && done < node.Data.size();) {
        const ssize_t put = ::write(fd, node.Data.data() + done, node.Data.size() - done);
        if (put < 0) {
            error = errno;
        } else {
            done += static_cast<std::size_t>(put);
        }
    }
    for (const auto& [name, value] : node.Attributes) {
        if (error == 0 && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            error = errno;
        }
    }
    const timespec times[2] = {TimeOf(node.Accessed), TimeOf(node.Modified)};
    // Times come last, since the writes above move the modification time; the first error is kept,
    // and the descriptor is closed either way.
    if (error == 0 && (::fchown(fd, node.Owner, node.Group) != 0 || ::fchmod(fd, node.Mode) != 0 ||
                       ::futimens(fd, times) != 0)) {
        error = errno;
    }
    ::close(fd);
    return error;
}

}  // namespace

int WriteState(const SurvivingState& state, const std::string& folder) {
    // Parents sort before what they hold: "a" < "a/b".
    std::map<NodeId, std::string> written;
    for (const auto& [path, file] : state) {
        const std::string target = folder + "/" + path;
        // A second path to a node already written becomes a hard link to its first path.
        if (const auto first = written.find(file.Id); first != written.end()) {
            if (::link(first->second.c_str(), target.c_str()) != 0) {
                return errno;
            }
            continue;
        }
        written[file.Id] = target;
        // A folder's mode is set again after mkdir, since the umask cuts mkdir's mode; the first
        // error stops the writing and leaves what was made.
        if (!file.Node->Folder) {
            if (const int error = WriteFile(target, *file.Node); error != 0) {
                return error;
            }
        } else if (::mkdir(target.c_str(), file.Node->Mode) != 0 ||
                   ::chown(target.c_str(), file.Node->Owner, file.Node->Group) != 0 ||
                   ::chmod(target.c_str(), file.Node->Mode) != 0) {
            return errno;
        }
    }
    return 0;
}

}  // namespace testing_support
