/*
 * Keeps a tree of numbered nodes in memory, where each folder maps names to node ids. Load fills
 * it from a real directory, Apply replays one DiskOp at a time, and Find and Node look up the
 * result. Serialized/Parse and SerializedTrace/ParseTrace write and read the start disk and then
 * its operations. Each number takes eight little-endian bytes and each text is its length followed
 * by its bytes, so a reader must take the fields in exactly the order they were written. Apply
 * removes names but never erases a node, so a node with no names stays in Nodes().
 */
#include "tests/support/VolatileDisk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace testing_support {

// These five add, drop or move a folder entry; writes, truncation, metadata, attributes and Flush
// leave every folder's entries as they were.
bool ChangesNames(DiskOpKind kind) {
    return kind == DiskOpKind::Create || kind == DiskOpKind::MakeFolder ||
           kind == DiskOpKind::Remove || kind == DiskOpKind::Rename || kind == DiskOpKind::Link;
}

// The root is node 1 with one link, like every folder; next_ keeps its default of 2, so a new node
// does not reuse the root's id.
Disk::Disk() {
    DiskNode& root = nodes_[kRootNode];
    root.Folder = true;
    root.Mode = 0755;
    root.Links = 1;
}

// Drops one name and one link from the node it named. A missing folder or name does nothing, and
// the node stays in nodes_ even at zero links.
void Disk::Unname(NodeId folder, const std::string& name) {
    const auto parent = nodes_.find(folder);
    if (parent == nodes_.end()) {
        return;
    }
    const auto entry = parent->second.Entries.find(name);
    if (entry == parent->second.Entries.end()) {
        return;
    }
    if (const auto node = nodes_.find(entry->second);
        node != nodes_.end() && node->second.Links > 0) {
        --node->second.Links;
    }
    parent->second.Entries.erase(entry);
}

void Disk::Apply(const DiskOp& op) {
    // Each change sets Changed to op.Time; with contents it also sets Modified, both for folders
    // whose entries change and for written file data.
    const auto touch = [&](NodeId id, bool contents) {
        if (const auto node = nodes_.find(id); node != nodes_.end()) {
            node->second.Changed = op.Time;
            if (contents) {
                node->second.Modified = op.Time;
            }
        }
    };
    // A std::map keeps element addresses across insertions, so this pointer stays valid after
    // nodes_[...] below adds an entry.
    DiskNode* node = nullptr;
    if (const auto found = nodes_.find(op.Node); found != nodes_.end()) {
        node = &found->second;
    }
    switch (op.Kind) {
        case DiskOpKind::Create:
        case DiskOpKind::MakeFolder: {
            // An existing name is dropped first, taking a link from the node it named.
            Unname(op.Folder, op.Name);
            DiskNode made;
            made.Folder = op.Kind == DiskOpKind::MakeFolder;
            made.Mode = op.Mode;
            made.Owner = op.Owner;
            made.Group = op.Group;
            made.Accessed = made.Modified = made.Changed = op.Time;
            made.Links = 1;
            nodes_[op.Node] = std::move(made);
            nodes_[op.Folder].Entries[op.Name] = op.Node;
            // Keeps next_ past every id seen: with next_ 5, Node 7 makes it 8, while Node 3 leaves
            // it at 5.
            next_ = std::max(next_, op.Node + 1);
            touch(op.Folder, true);
            break;
        }
        case DiskOpKind::Remove:
            // Only the name goes; the node keeps its data and its change time still moves.
            Unname(op.Folder, op.Name);
            touch(op.Folder, true);
            touch(op.Node, false);
            break;
        case DiskOpKind::Rename: {
            auto& from = nodes_[op.Folder].Entries;
            // A source name that still leads to op.Node moves without changing Links. If that name
            // is gone, the destination is a new name for the node, so Links grows.
            if (const auto entry = from.find(op.Name);
                entry != from.end() && entry->second == op.Node) {
                from.erase(entry);
            } else if (node != nullptr) {
                ++node->Links;  // replayed without the name it came from
            }
            const auto& to = nodes_[op.ToFolder].Entries;
            // A destination naming another node loses that node's link: renaming a→3 onto b→4
            // leaves b→3, with node 4 one link fewer. A destination that already names op.Node is
            // left as it is.
            if (const auto there = to.find(op.ToName);
                there != to.end() && there->second != op.Node) {
                Unname(op.ToFolder, op.ToName);
            }
            nodes_[op.ToFolder].Entries[op.ToName] = op.Node;
            touch(op.Folder, true);
            touch(op.ToFolder, true);
            touch(op.Node, false);
            break;
        }
        case DiskOpKind::Link:
            // Any node the destination name already had loses a link; Links then counts the new
            // name.
            Unname(op.ToFolder, op.ToName);
            nodes_[op.ToFolder].Entries[op.ToName] = op.Node;
            if (node != nullptr) {
                ++node->Links;
            }
            touch(op.ToFolder, true);
            touch(op.Node, false);
            break;
        case DiskOpKind::Write:
            if (node != nullptr) {
                // A write past the end zero-fills the gap: 4 bytes of data, then 3 bytes written
                // at Offset 6, gives 9 bytes with bytes 4 and 5 zero.
                const auto end = op.Offset + op.Data.size();
                if (node->Data.size() < end) {
                    node->Data.resize(end, '\0');
                }
                std::copy(op.Data.begin(), op.Data.end(),
                          node->Data.begin() + static_cast<std::ptrdiff_t>(op.Offset));
                touch(op.Node, true);
            }
            break;
        case DiskOpKind::Truncate:
            if (node != nullptr) {
                node->Data.resize(op.Offset, '\0');
                touch(op.Node, true);
            }
            break;
        case DiskOpKind::SetMode:
            if (node != nullptr) {
                node->Mode = op.Mode;
                touch(op.Node, false);
            }
            break;
        case DiskOpKind::SetOwner:
            if (node != nullptr) {
                node->Owner = op.Owner;
                node->Group = op.Group;
                touch(op.Node, false);
            }
            break;
        case DiskOpKind::SetTimes:
            if (node != nullptr) {
                node->Accessed = op.Accessed;
                node->Modified = op.Modified;
                // touch runs afterwards and without contents, so the Modified just set is kept and
                // only Changed becomes op.Time.
                touch(op.Node, false);
            }
            break;
        case DiskOpKind::SetAttribute:
            if (node != nullptr) {
                node->Attributes[op.Name] = op.Data;
                touch(op.Node, false);
            }
            break;
        case DiskOpKind::RemoveAttribute:
            if (node != nullptr) {
                node->Attributes.erase(op.Name);
                touch(op.Node, false);
            }
            break;
        case DiskOpKind::Flush:
            break;
    }
}

// Walks the path one component at a time from the root, skipping empty components, so "/", "" and
// "a//b" all resolve; "/a/b" visits "a" and then "b". Returns 0 when a component is missing or a
// step passes through a file.
NodeId Disk::Find(const std::string& path) const {
    NodeId at = kRootNode;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            const DiskNode* folder = Node(at);
            if (folder == nullptr || !folder->Folder) {
                return 0;
            }
            const auto entry = folder->Entries.find(path.substr(start, end - start));
            if (entry == folder->Entries.end()) {
                return 0;
            }
            at = entry->second;
        }
        start = end + 1;
    }
    return at;
}

const DiskNode* Disk::Node(NodeId id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

namespace {

// For example, tv_sec 2 and tv_nsec 5 give 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void TakeStatus(const struct stat& info, DiskNode& node) {
    // Keeps the permission, setuid, setgid and sticky bits; the file type is held in Folder
    // instead.
    node.Mode = info.st_mode & 07777;
    node.Owner = info.st_uid;
    node.Group = info.st_gid;
    node.Accessed = Nanoseconds(info.st_atim);
    node.Modified = Nanoseconds(info.st_mtim);
    node.Changed = Nanoseconds(info.st_ctim);
}

// Appends until end of file and retries reads cut short by a signal. Returns 0, or the errno of
// the first other failure, with what was read so far left in data.
int ReadAll(int fd, std::string& data) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

int ReadAttributes(const std::string& path, std::map<std::string, std::string>& into) {
    // The l-calls read the entry itself rather than a link target. A size query comes first, then
    // the list of names, each ended by a NUL.
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) {
        // No attributes, and a file system without attribute support, both count as none.
        return size == 0 || errno == ENOTSUP ? 0 : errno;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
    if (got < 0) {
        return errno;
    }
    // The list can shrink between the two calls, so only the bytes returned are walked.
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (length < 0) {
            return errno;
        }
        std::string value(static_cast<std::size_t>(length), '\0');
        // A value whose size changed since the query is reported as EIO rather than kept short.
        if (::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size()) != length) {
            return EIO;
        }
        into[name] = value;
    }
    return 0;
}

// Least significant byte first, so 0x0102 becomes 02 01 followed by six zero bytes. Every number
// takes all eight bytes, including bools and 32-bit fields.
void Put(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Two's complement through the unsigned cast: -1 is written as eight 0xFF bytes, and GetSigned
// reads it back as -1.
void PutSigned(std::string& out, std::int64_t value) {
    Put(out, static_cast<std::uint64_t>(value));
}

void PutText(std::string& out, const std::string& text) {
    Put(out, text.size());
    out += text;
}

std::uint64_t Get(const std::string& in, std::size_t& at) {
    // at > size is tested first so that size - at cannot wrap below zero.
    if (at > in.size() || in.size() - at < 8) {
        throw std::runtime_error("the trace ends early");
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])}
                 << (8 * i);
    }
    at += 8;
    return value;
}

std::int64_t GetSigned(const std::string& in, std::size_t& at) {
    return static_cast<std::int64_t>(Get(in, at));
}

std::uint32_t GetSmall(const std::string& in, std::size_t& at) {
    return static_cast<std::uint32_t>(Get(in, at));
}

std::string GetText(const std::string& in, std::size_t& at) {
    const std::uint64_t size = Get(in, at);
    // Get has already kept at within the bytes, so size - at does not wrap.
    if (size > in.size() - at) {
        throw std::runtime_error("the trace ends early");
    }
    std::string text = in.substr(at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    return text;
}

}  // namespace

// Reads breadth-first from `folder`, which becomes node 1 because next_ restarts at the root id. A
// failure returns at once and leaves the nodes read so far; the top folder's own attributes are
// not read.
int Disk::Load(const std::string& folder) {
    nodes_.clear();
    next_ = kRootNode;
    // Hard links: one node per file the system knows.
    std::map<std::pair<dev_t, ino_t>, NodeId> seen;
    std::vector<std::pair<std::string, NodeId>> folders;
    const auto add = [&](const std::string& path, const struct stat& info) {
        const NodeId id = next_++;
        DiskNode& node = nodes_[id];
        node.Folder = S_ISDIR(info.st_mode);
        node.Links = 1;
        TakeStatus(info, node);
        if (node.Folder) {
            folders.emplace_back(path, id);
        }
        return id;
    };
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return errno;
    }
    add(folder, info);
    // An index rather than an iterator, because add appends to folders while this loop runs.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // A copy, not a reference, because add may reallocate folders.
        const auto [path, id] = folders[i];
        DIR* listing = ::opendir(path.c_str());
        if (listing == nullptr) {
            return errno;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(listing);
        // Sorting makes the node ids the same on every load of the same tree.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            const std::string child = path + "/" + name;
            if (::lstat(child.c_str(), &info) != 0) {
                return errno;
            }
            if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
                // lstat does not follow links, so a symbolic link, device or socket fails the load
                // here.
                return EINVAL;
            }
            NodeId childId = 0;
            // A second name for a known device and inode only adds a link; the data and attributes
            // were read with the first name.
            if (const auto known = seen.find({info.st_dev, info.st_ino}); known != seen.end()) {
                childId = known->second;
                ++nodes_[childId].Links;
            } else {
                childId = add(child, info);
                seen[{info.st_dev, info.st_ino}] = childId;
                if (S_ISREG(info.st_mode)) {
                    const int fd = ::open(child.c_str(), O_RDONLY | O_CLOEXEC);
                    if (fd < 0) {
                        return errno;
                    }
                    const int error = ReadAll(fd, nodes_[childId].Data);
                    ::close(fd);
                    if (error != 0) {
                        return error;
                    }
                }
                if (const int error = ReadAttributes(child, nodes_[childId].Attributes);
                    error != 0) {
                    return error;
                }
            }
            nodes_[id].Entries[name] = childId;
        }
    }
    return 0;
}

// Writes next_, the node count, then each node's fields in Parse's reading order; map order gives
// equal disks equal bytes.
std::string Disk::Serialized() const {
    std::string out;
    Put(out, next_);
    Put(out, nodes_.size());
    for (const auto& [id, node] : nodes_) {
        Put(out, id);
        Put(out, node.Folder ? 1 : 0);
        Put(out, node.Mode);
        Put(out, node.Owner);
        Put(out, node.Group);
        PutSigned(out, node.Accessed);
        PutSigned(out, node.Modified);
        PutSigned(out, node.Changed);
        Put(out, node.Links);
        PutText(out, node.Data);
        Put(out, node.Attributes.size());
        for (const auto& [name, value] : node.Attributes) {
            PutText(out, name);
            PutText(out, value);
        }
        Put(out, node.Entries.size());
        for (const auto& [name, child] : node.Entries) {
            PutText(out, name);
            Put(out, child);
        }
    }
    return out;
}

// The default root is cleared so that only serialized nodes exist. at is left just after the disk,
// where a trace's operations follow.
Disk Disk::Parse(const std::string& bytes, std::size_t& at) {
    Disk disk;
    disk.nodes_.clear();
    disk.next_ = Get(bytes, at);
    for (std::uint64_t count = Get(bytes, at); count > 0; --count) {
        const NodeId id = Get(bytes, at);
        DiskNode& node = disk.nodes_[id];
        node.Folder = Get(bytes, at) != 0;
        node.Mode = GetSmall(bytes, at);
        node.Owner = GetSmall(bytes, at);
        node.Group = GetSmall(bytes, at);
        node.Accessed = GetSigned(bytes, at);
        node.Modified = GetSigned(bytes, at);
        node.Changed = GetSigned(bytes, at);
        node.Links = GetSmall(bytes, at);
        node.Data = GetText(bytes, at);
        for (std::uint64_t n = Get(bytes, at); n > 0; --n) {
            std::string name = GetText(bytes, at);
            node.Attributes[name] = GetText(bytes, at);
        }
        for (std::uint64_t n = Get(bytes, at); n > 0; --n) {
            std::string name = GetText(bytes, at);
            node.Entries[name] = Get(bytes, at);
        }
    }
    return disk;
}

std::string SerializedTrace(const Disk& start, const std::vector<DiskOp>& ops) {
    std::string out = start.Serialized();
    Put(out, ops.size());
    // Each operation writes all of its fields, used or not, so every record has one layout
    // whatever its kind.
    for (const auto& op : ops) {
        Put(out, static_cast<std::uint64_t>(op.Kind));
        Put(out, op.Node);
        Put(out, op.Folder);
        PutText(out, op.Name);
        Put(out, op.ToFolder);
        PutText(out, op.ToName);
        Put(out, op.Offset);
        PutText(out, op.Data);
        Put(out, op.Mode);
        Put(out, op.Owner);
        Put(out, op.Group);
        PutSigned(out, op.Accessed);
        PutSigned(out, op.Modified);
        PutSigned(out, op.Time);
    }
    return out;
}

DiskTrace ParseTrace(const std::string& bytes) {
    DiskTrace trace;
    std::size_t at = 0;
    trace.Start = Disk::Parse(bytes, at);
    for (std::uint64_t count = Get(bytes, at); count > 0; --count) {
        DiskOp op;
        const std::uint64_t kind = Get(bytes, at);
        // Flush is the last enumerator, so any larger number names no kind.
        if (kind > static_cast<std::uint64_t>(DiskOpKind::Flush)) {
            throw std::runtime_error("an unknown operation in the trace");
        }
        op.Kind = static_cast<DiskOpKind>(kind);
        op.Node = Get(bytes, at);
        op.Folder = Get(bytes, at);
        op.Name = GetText(bytes, at);
        op.ToFolder = Get(bytes, at);
        op.ToName = GetText(bytes, at);
        op.Offset = Get(bytes, at);
        op.Data = GetText(bytes, at);
        op.Mode = GetSmall(bytes, at);
        op.Owner = GetSmall(bytes, at);
        op.Group = GetSmall(bytes, at);
        op.Accessed = GetSigned(bytes, at);
        op.Modified = GetSigned(bytes, at);
        op.Time = GetSigned(bytes, at);
        trace.Ops.push_back(std::move(op));
    }
    // The input must be exactly one trace, so leftover bytes are rejected as well as missing ones.
    if (at != bytes.size()) {
        throw std::runtime_error("bytes after the trace");
    }
    return trace;
}

}  // namespace testing_support
