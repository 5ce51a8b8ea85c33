// The file system of the volatile-cache disk the power-cut tests mount
// (volatile_disk.cpp): a tree of files and folders held in memory, changed only
// by recorded operations, so that the disk's state at any earlier operation can be
// rebuilt from the operations (PowerCut.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

using NodeId = std::uint64_t;
inline constexpr NodeId kRootNode = 1;

struct DiskNode {
    bool Folder = false;
    std::uint32_t Mode = 0;  // the 07777 bits
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    // Nanoseconds since 1970.
    std::int64_t Accessed = 0;
    std::int64_t Modified = 0;
    std::int64_t Changed = 0;
    // Names that lead to it (a folder: 1).
    std::uint32_t Links = 0;
    std::string Data;
    std::map<std::string, std::string> Attributes;
    std::map<std::string, NodeId> Entries;
};

// One change the file system was asked for, with everything it needs to be made
// again: the new node's number, the time it happened.
enum class DiskOpKind : std::uint8_t {
    Create,           // Folder, Name -> new Node (Mode, Owner, Group)
    MakeFolder,       // the same for a folder
    Remove,           // Folder, Name (of a file or an empty folder); Node: what it named
    Rename,           // Folder, Name -> ToFolder, ToName; Node: what moves (a file there goes)
    Link,             // Node -> ToFolder, ToName
    Write,            // Node, Offset, Data
    Truncate,         // Node, Offset: the new size
    SetMode,          // Node, Mode
    SetOwner,         // Node, Owner, Group
    SetTimes,         // Node, Accessed, Modified
    SetAttribute,     // Node, Name, Data
    RemoveAttribute,  // Node, Name
    // fsync or fdatasync: a file's data and inode, a folder's entries, are durable.
    Flush,  // Node
};

struct DiskOp {
    DiskOpKind Kind = DiskOpKind::Flush;
    NodeId Node = 0;
    NodeId Folder = 0;
    std::string Name{};
    NodeId ToFolder = 0;
    std::string ToName{};
    std::uint64_t Offset = 0;
    std::string Data{};
    std::uint32_t Mode = 0;
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    std::int64_t Accessed = 0;
    std::int64_t Modified = 0;
    // When it happened: the changed nodes' change time.
    std::int64_t Time = 0;
};

// True for the operations that change a folder's entries.
bool ChangesNames(DiskOpKind kind);

class Disk {
  public:
    // An empty root folder.
    Disk();

    // Makes the change; the caller checked that it can be made. A name or node that
    // is missing is passed over, as a cut may replay a rename without the create
    // before it.
    void Apply(const DiskOp& op);

    // The node `path` ("/" or "/a/b") leads to; 0 when none.
    NodeId Find(const std::string& path) const;
    const DiskNode* Node(NodeId id) const;
    const std::map<NodeId, DiskNode>& Nodes() const { return nodes_; }
    NodeId NextId() const { return next_; }

    // The tree under `folder` (regular files and folders; hard links kept), read as
    // the disk's starting state. Returns 0 or an errno value.
    int Load(const std::string& folder);

    std::string Serialized() const;
    static Disk Parse(const std::string& bytes, std::size_t& at);

  private:
    void Unname(NodeId folder, const std::string& name);

    std::map<NodeId, DiskNode> nodes_;
    NodeId next_ = kRootNode + 1;
};

// What the file system saw: the disk it started from and every change since.
struct DiskTrace {
    Disk Start;
    std::vector<DiskOp> Ops;
};

std::string SerializedTrace(const Disk& start, const std::vector<DiskOp>& ops);
// Throws std::runtime_error for bytes that are no trace.
DiskTrace ParseTrace(const std::string& bytes);

}  // namespace testing_support
