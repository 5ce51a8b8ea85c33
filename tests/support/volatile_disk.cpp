// A disk with a volatile cache, for the power-cut tests: a FUSE file system held
// in memory, loaded from an image folder, that records every change it is asked
// for (tests/support/VolatileDisk.h) and writes the record to a file when it is
// unmounted. Which changes a power cut would have kept is worked out from that
// record afterwards (PowerCut.h); nothing here needs to know.
//
//   volatile_disk MOUNTPOINT -o image=FOLDER,trace=FILE[,nolinks] [FUSE options]
//
// The mount option "nolinks" refuses rename(2) flags (RENAME_NOREPLACE) and hard
// links, as exFAT through FUSE does. Runs single-threaded, so the record's order is the order in
// which the requests were answered: an operation a program made after another
// returned comes later in it.
//
// What the kernel hands over: fsync and fdatasync (FUSE_FSYNC), fsync of a folder
// (FUSE_FSYNCDIR), every write as it is made (no writeback cache, so nothing waits
// in the page cache). Never: sync_file_range (it only starts writing dirty pages,
// and there are none), sync and syncfs (sent only to virtiofs servers). So here
// sync_file_range makes nothing durable, as on a real disk, and a program that
// relied on sync or syncfs would be seen losing data it had in fact flushed.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/VolatileDisk.h"

namespace {

using testing_support::Disk;
using testing_support::DiskNode;
using testing_support::DiskOp;
using testing_support::DiskOpKind;
using testing_support::NodeId;

// Shared by every callback through The(). It holds the disk as requests now see it, a copy of it
// as loaded (start), the ordered record of changes, the trace path, and whether hard links and
// rename flags are allowed. Because fuse_main runs with -s, no two callbacks run at once, so
// nothing here is locked.
struct State {
    Disk disk;
    Disk start;
    std::vector<DiskOp> ops;
    std::string tracePath;
    bool links = true;
};

// A function-local static gives one State for the process: main fills it before fuse_main, and
// Stop reads it at unmount.
State& The() {
    static State state;
    return state;
}

// Wall-clock nanoseconds since the epoch. They stamp each recorded change and stand in for
// UTIME_NOW and for a null times argument in SetTimes.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Makes the change and keeps it; the answer to the request.
int Record(DiskOp op) {
    // The change is applied before it is appended, so the next request already sees it; for
    // example, Read answers from this state even before any fsync. The op is moved only after
    // Apply has used it.
    op.Time = Now();
    The().disk.Apply(op);
    The().ops.push_back(std::move(op));
    return 0;
}

// Callers treat a null answer as a missing node and return -ENOENT, or -ENOTDIR in ReadFolder.
const DiskNode* NodeOf(NodeId id) {
    return The().disk.Node(id);
}

// The node of an open file, or the one `path` leads to.
NodeId Resolve(const char* path, const fuse_file_info* fi) {
    // An open handle wins over the path. With nullpath_ok libfuse may pass a null path for an open
    // file, and the handle still finds its node. An fh of 0 is read as no handle.
    if (fi != nullptr && fi->fh != 0) {
        return fi->fh;
    }
    // With neither a handle nor a path, the answer is node 0.
    return path == nullptr ? 0 : The().disk.Find(path);
}

// The folder and the last name of `path`.
bool Split(const char* path, NodeId& folder, std::string& name) {
    // For example, "/a/b.txt" gives the folder found at "/a" and the name "b.txt". The split fails
    // for a path without a slash, for a trailing slash (the name is empty), and when the part
    // before the last slash is not a folder.
    const std::string text = path;
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    folder = The().disk.Find(text.substr(0, slash));
    name = text.substr(slash + 1);
    const DiskNode* node = NodeOf(folder);
    return node != nullptr && node->Folder && !name.empty();
}

// 0 stands for absent, either because the folder is unknown or because it has no entry of that
// name.
NodeId Child(NodeId folder, const std::string& name) {
    const DiskNode* node = NodeOf(folder);
    if (node == nullptr) {
        return 0;
    }
    const auto entry = node->Entries.find(name);
    return entry == node->Entries.end() ? 0 : entry->second;
}

// Splits stored nanoseconds into seconds and the remainder; for example, 1500000000 becomes {1,
// 500000000}.
timespec TimeOf(std::int64_t nanoseconds) {
    return {static_cast<time_t>(nanoseconds / 1000000000),
            static_cast<long>(nanoseconds % 1000000000)};
}

// st_ino is the node id, and use_ino in Start makes the kernel report it. A folder always shows 2
// links. st_blocks counts 512-byte units rounded up, so a 1000-byte file gives (1000 + 511) / 512
// = 2.
int GetStatus(const char* path, struct stat* info, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    *info = {};
    info->st_ino = id;
    // The only types are folders and regular files, taken from the Folder flag; the mode bits come
    // from the node.
    info->st_mode = (node->Folder ? S_IFDIR : S_IFREG) | node->Mode;
    info->st_nlink = node->Folder ? 2 : node->Links;
    info->st_uid = node->Owner;
    info->st_gid = node->Group;
    info->st_size = static_cast<off_t>(node->Data.size());
    info->st_blksize = 4096;
    info->st_blocks = static_cast<blkcnt_t>((node->Data.size() + 511) / 512);
    info->st_atim = TimeOf(node->Accessed);
    info->st_mtim = TimeOf(node->Modified);
    info->st_ctim = TimeOf(node->Changed);
    return 0;
}

// Shared by Create and MakeFolder. The id is taken from NextId before Record applies the op. The
// mode keeps only permission bits minus the caller's umask, so 0666 with umask 022 is recorded as
// 0644. Owner and group are the caller's.
int MakeNode(const char* path, mode_t mode, bool folder, NodeId& made) {
    NodeId parent = 0;
    std::string name;
    if (!Split(path, parent, name)) {
        return -ENOENT;
    }
    // Any existing entry blocks creation, whether it is a file or a folder.
    if (Child(parent, name) != 0) {
        return -EEXIST;
    }
    const fuse_context* context = fuse_get_context();
    made = The().disk.NextId();
    return Record({.Kind = folder ? DiskOpKind::MakeFolder : DiskOpKind::Create,
                   .Node = made,
                   .Folder = parent,
                   .Name = name,
                   .Mode = mode & 07777 & ~context->umask,
                   .Owner = context->uid,
                   .Group = context->gid});
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
    // Only regular files can be made, since no mknod callback is registered.
    if (!S_ISREG(mode)) {
        return -EPERM;
    }
    NodeId made = 0;
    const int error = MakeNode(path, mode, false, made);
    // This is set even on failure. MakeNode leaves made at 0 when it fails early, and 0 reads as
    // no handle in Resolve.
    fi->fh = made;
    return error;
}

int MakeFolder(const char* path, mode_t mode) {
    NodeId made = 0;
    return MakeNode(path, mode, true, made);
}

// Backs both unlink and rmdir. The op names the folder and the entry as well as the node, so
// removing one of several hard links says which name went.
int RemoveName(const char* path, bool folder) {
    NodeId parent = 0;
    std::string name;
    if (!Split(path, parent, name)) {
        return -ENOENT;
    }
    const NodeId id = Child(parent, name);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    // A mismatch answers as rmdir and unlink do: rmdir on a file gives -ENOTDIR, and unlink on a
    // folder gives -EISDIR.
    if (node->Folder != folder) {
        return folder ? -ENOTDIR : -EISDIR;
    }
    if (folder && !node->Entries.empty()) {
        return -ENOTEMPTY;
    }
    return Record({.Kind = DiskOpKind::Remove, .Node = id, .Folder = parent, .Name = name});
}

int Unlink(const char* path) {
    return RemoveName(path, false);
}

int RemoveFolder(const char* path) {
    return RemoveName(path, true);
}

int Rename(const char* from, const char* to, unsigned int flags) {
    // With links allowed, only 0 and RENAME_NOREPLACE pass, and other flags such as
    // RENAME_EXCHANGE get -EINVAL. With nolinks, every nonzero flag gets -EINVAL.
    if (flags != 0 && (!The().links || flags != RENAME_NOREPLACE)) {
        return -EINVAL;
    }
    NodeId fromFolder = 0;
    NodeId toFolder = 0;
    std::string fromName;
    std::string toName;
    if (!Split(from, fromFolder, fromName) || !Split(to, toFolder, toName)) {
        return -ENOENT;
    }
    const NodeId moving = Child(fromFolder, fromName);
    if (moving == 0) {
        return -ENOENT;
    }
    const NodeId there = Child(toFolder, toName);
    // When both names already lead to the same node, including two hard links of one file, nothing
    // changes and nothing is recorded, as rename(2) does.
    if (there == moving) {
        return 0;
    }
    // Replacing an existing entry needs the same kind of node on both sides, and a replaced folder
    // must be empty.
    if (there != 0) {
        if ((flags & RENAME_NOREPLACE) != 0) {
            return -EEXIST;
        }
        const DiskNode* target = NodeOf(there);
        if (target->Folder != NodeOf(moving)->Folder) {
            return target->Folder ? -EISDIR : -ENOTDIR;
        }
        if (target->Folder && !target->Entries.empty()) {
            return -ENOTEMPTY;
        }
    }
    return Record({.Kind = DiskOpKind::Rename,
                   .Node = moving,
                   .Folder = fromFolder,
                   .Name = fromName,
                   .ToFolder = toFolder,
                   .ToName = toName});
}

// The op carries no source folder or name, because a link only adds a name to an existing node.
int Link(const char* from, const char* to) {
    if (!The().links) {
        return -ENOSYS;  // what libfuse answers for a file system without link
    }
    const NodeId id = The().disk.Find(from);
    NodeId toFolder = 0;
    std::string toName;
    if (id == 0 || !Split(to, toFolder, toName)) {
        return -ENOENT;
    }
    // Folders cannot be given a second name.
    if (NodeOf(id)->Folder) {
        return -EPERM;
    }
    if (Child(toFolder, toName) != 0) {
        return -EEXIST;
    }
    return Record({.Kind = DiskOpKind::Link, .Node = id, .ToFolder = toFolder, .ToName = toName});
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    if (NodeOf(id) == nullptr) {
        return -ENOENT;
    }
    // Only the permission bits are kept, so chmod cannot change a node's type.
    return Record({.Kind = DiskOpKind::SetMode, .Node = id, .Mode = mode & 07777});
}

int ChangeOwner(const char* path, uid_t owner, gid_t group, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    // An id of -1 means leave it as it is, per chown(2). The current value is written into the op
    // so it always carries both ids.
    return Record({.Kind = DiskOpKind::SetOwner,
                   .Node = id,
                   .Owner = owner == static_cast<uid_t>(-1) ? node->Owner : owner,
                   .Group = group == static_cast<gid_t>(-1) ? node->Group : group});
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    if (node->Folder) {
        return -EISDIR;
    }
    // The new length travels in Offset.
    return Record(
        {.Kind = DiskOpKind::Truncate, .Node = id, .Offset = static_cast<std::uint64_t>(size)});
}

// A null times argument sets both times to now. In each timespec, UTIME_OMIT keeps the old value,
// UTIME_NOW takes now, and anything else is converted; for example, {2, 5} becomes 2000000005.
// Changed is not set in this op.
int SetTimes(const char* path, const timespec times[2], fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    const std::int64_t now = Now();
    const auto pick = [now](const timespec& time, std::int64_t old) {
        if (time.tv_nsec == UTIME_OMIT) {
            return old;
        }
        if (time.tv_nsec == UTIME_NOW) {
            return now;
        }
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return Record({.Kind = DiskOpKind::SetTimes,
                   .Node = id,
                   .Accessed = times == nullptr ? now : pick(times[0], node->Accessed),
                   .Modified = times == nullptr ? now : pick(times[1], node->Modified)});
}

// The node id becomes the handle, so later read, write and fsync calls find the node through
// Resolve even if the name is removed or renamed.
int Open(const char* path, fuse_file_info* fi) {
    const NodeId id = The().disk.Find(path);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    if (node->Folder) {
        return -EISDIR;
    }
    // O_TRUNC comes as a truncate of its own.
    fi->fh = id;
    return 0;
}

// Answers from the current in-memory contents, including changes not yet flushed. A 10-byte file
// read at offset 8 with size 4096 gives 2 bytes; an offset at or past the end gives 0, which is
// end of file.
int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    const DiskNode* node = NodeOf(Resolve(path, fi));
    if (node == nullptr) {
        return -ENOENT;
    }
    const auto at = static_cast<std::size_t>(offset);
    if (at >= node->Data.size()) {
        return 0;
    }
    const std::size_t count = std::min(size, node->Data.size() - at);
    std::memcpy(buffer, node->Data.data() + at, count);
    return static_cast<int>(count);
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    if (NodeOf(id) == nullptr) {
        return -ENOENT;
    }
    // Record's 0 is not the answer here, because a write must report how many bytes it took.
    Record({.Kind = DiskOpKind::Write,
            .Node = id,
            .Offset = static_cast<std::uint64_t>(offset),
            .Data = std::string(buffer, size)});
    // Every write is taken whole.
    return static_cast<int>(size);
}

// Fixed figures that do not follow the disk's real use: 1 << 20 blocks of 4096 bytes (4 GiB), half
// of them free.
int FileSystemStatus(const char*, struct statvfs* info) {
    *info = {};
    info->f_bsize = 4096;
    info->f_frsize = 4096;
    info->f_blocks = 1 << 20;
    info->f_bfree = 1 << 19;
    info->f_bavail = 1 << 19;
    info->f_files = 1 << 20;
    info->f_ffree = 1 << 19;
    info->f_favail = 1 << 19;
    info->f_namemax = 255;
    return 0;
}

// Registered for both fsync and fsyncdir. The datasync argument is ignored, so fdatasync is
// recorded exactly like fsync.
int Flush(const char* path, int, fuse_file_info* fi) {
    const NodeId id = Resolve(path, fi);
    if (NodeOf(id) == nullptr) {
        return -ENOENT;
    }
    return Record({.Kind = DiskOpKind::Flush, .Node = id});
}

int SetAttribute(const char* path, const char* name, const char* value, size_t size, int flags) {
    const NodeId id = The().disk.Find(path);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    // XATTR_CREATE fails on an existing name and XATTR_REPLACE on a missing one. With neither
    // flag, the value is set either way.
    const bool exists = node->Attributes.contains(name);
    if ((flags & XATTR_CREATE) != 0 && exists) {
        return -EEXIST;
    }
    if ((flags & XATTR_REPLACE) != 0 && !exists) {
        return -ENODATA;
    }
    // The value is kept with its size, so it may hold zero bytes.
    return Record({.Kind = DiskOpKind::SetAttribute,
                   .Node = id,
                   .Name = name,
                   .Data = std::string(value, size)});
}

// The length, copied when `size` leaves room, as getxattr(2) and listxattr(2) answer.
int Answer(const std::string& bytes, char* into, size_t size) {
    // A size of 0 asks only for the length. For a 5-byte value, size 3 gives -ERANGE, while size 8
    // copies the 5 bytes and returns 5.
    if (size == 0) {
        return static_cast<int>(bytes.size());
    }
    if (size < bytes.size()) {
        return -ERANGE;
    }
    std::memcpy(into, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

int GetAttribute(const char* path, const char* name, char* value, size_t size) {
    const DiskNode* node = NodeOf(The().disk.Find(path));
    if (node == nullptr) {
        return -ENOENT;
    }
    const auto found = node->Attributes.find(name);
    return found == node->Attributes.end() ? -ENODATA : Answer(found->second, value, size);
}

int ListAttributes(const char* path, char* list, size_t size) {
    const DiskNode* node = NodeOf(The().disk.Find(path));
    if (node == nullptr) {
        return -ENOENT;
    }
    // Each name is followed by a NUL, as in "user.a\0user.b\0". A node with no attributes answers
    // 0.
    std::string names;
    for (const auto& [name, value] : node->Attributes) {
        names += name;
        names.push_back('\0');
    }
    return Answer(names, list, size);
}

int RemoveAttribute(const char* path, const char* name) {
    const NodeId id = The().disk.Find(path);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    if (!node->Attributes.contains(name)) {
        return -ENODATA;
    }
    return Record({.Kind = DiskOpKind::RemoveAttribute, .Node = id, .Name = name});
}

// The offset is ignored, and fill is called with offset 0 and no stat, so libfuse takes the whole
// listing from this one call.
int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi,
               fuse_readdir_flags) {
    const DiskNode* node = NodeOf(Resolve(path, fi));
    // A missing node also answers -ENOTDIR here.
    if (node == nullptr || !node->Folder) {
        return -ENOTDIR;
    }
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const auto& [name, child] : node->Entries) {
        fill(buffer, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int OpenFolder(const char* path, fuse_file_info* fi) {
    const NodeId id = The().disk.Find(path);
    const DiskNode* node = NodeOf(id);
    if (node == nullptr) {
        return -ENOENT;
    }
    if (!node->Folder) {
        return -ENOTDIR;
    }
    // The handle lets readdir and fsyncdir find the folder even when libfuse passes no path.
    fi->fh = id;
    return 0;
}

void* Start(fuse_conn_info*, fuse_config* config) {
    // Numbers that stay a file's own (the program compares them), and nothing kept
    // by the kernel that could hide a change.
    config->use_ino = 1;
    config->readdir_ino = 1;
    // hard_remove makes libfuse remove an open file's name at once instead of renaming it to a
    // hidden name, which would show up as a rename in the record. nullpath_ok lets libfuse pass
    // null paths for open handles, which Resolve answers from fh.
    config->hard_remove = 1;
    config->nullpath_ok = 1;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->attr_timeout = 0;
    return nullptr;
}

// Runs as destroy when the file system is unmounted. It writes the starting image and every op,
// replacing any earlier trace file. A mount that never reaches destroy leaves no trace.
void Stop(void*) {
    std::ofstream out(The().tracePath, std::ios::binary | std::ios::trunc);
    out << SerializedTrace(The().start, The().ops);
}

// The disk's own mount options, taken out before libfuse reads the rest.
struct Options {
    // image and trace receive strings that fuse_opt_parse allocates for "%s" templates; main frees
    // them once they are copied. noLinks becomes 1 when "nolinks" is given.
    char* image = nullptr;
    char* trace = nullptr;
    int noLinks = 0;
};

const fuse_opt kOptions[] = {
    {"image=%s", offsetof(Options, image), 0},
    {"trace=%s", offsetof(Options, trace), 0},
    {"nolinks", offsetof(Options, noLinks), 1},
    FUSE_OPT_END,
};

}  // namespace

int main(int argc, char** argv) {
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    Options options;
    // A parse failure or a missing image or trace exits with 2. A folder that fails to load exits
    // with 1 and its errno text.
    if (fuse_opt_parse(&args, &options, kOptions, nullptr) != 0 || options.image == nullptr ||
        options.trace == nullptr) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT -o image=FOLDER,trace=FILE[,nolinks]\n",
                     argv[0]);
        return 2;
    }
    State& state = The();
    if (const int error = state.disk.Load(options.image); error != 0) {
        std::fprintf(stderr, "%s: %s\n", options.image, std::strerror(error));
        return 1;
    }
    // The copy is taken before any request is answered, so start stays the loaded image that the
    // trace is replayed from.
    state.start = state.disk;
    state.tracePath = options.trace;
    state.links = options.noLinks == 0;
    std::free(options.image);
    std::free(options.trace);

    // Value-initialised, so every callback not set below is null. Requests such as symlink or
    // mknod then get libfuse's -ENOSYS.
    fuse_operations operations{};
    operations.getattr = GetStatus;
    operations.mkdir = MakeFolder;
    operations.unlink = Unlink;
    operations.rmdir = RemoveFolder;
    operations.rename = Rename;
    operations.link = Link;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.statfs = FileSystemStatus;
    // fsync and fsyncdir share Flush, so a folder's fsync is recorded like a file's.
    operations.fsync = Flush;
    operations.setxattr = SetAttribute;
    operations.getxattr = GetAttribute;
    operations.listxattr = ListAttributes;
    operations.removexattr = RemoveAttribute;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    operations.fsyncdir = Flush;
    operations.init = Start;
    operations.destroy = Stop;
    operations.create = Create;
    operations.utimens = SetTimes;

    // In the foreground, one request at a time.
    fuse_opt_add_arg(&args, "-f");
    fuse_opt_add_arg(&args, "-s");
    // Blocks until the file system is unmounted. Stop runs before this returns.
    const int status = fuse_main(args.argc, args.argv, &operations, nullptr);
    fuse_opt_free_args(&args);
    return status;
}
