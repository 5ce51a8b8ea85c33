#include "worker/FolderWalk.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Folder.h"
#include "platform/Path.h"
#include "platform/Trash.h"

namespace {

// A folder being listed: its entries in name order and the next one to take.
struct OpenFolder {
    std::string Path;
    std::vector<platform::FolderEntry> Entries;
    std::size_t Next = 0;
};

// Reads `folder` onto the stack of folders being listed, or notes why it can't be.
void Open(std::string folder, bool followLink, std::vector<OpenFolder>& open,
          ExpandedFiles& result) {
    std::vector<platform::FolderEntry> entries;
    if (const int error = platform::ReadFolder(folder, followLink, entries); error != 0) {
        result.Unreadable.push_back({std::move(folder), error});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    open.push_back({std::move(folder), std::move(entries)});
}

// Depth first, in name order. The folders being listed are kept on a stack of our
// own, not the thread's: a tree nested thousands deep (long paths allow it) must
// not exhaust a worker thread's stack.
void AddFilesUnder(const std::string& top, bool followLink, ExpandedFiles& result) {
    std::vector<OpenFolder> open;
    Open(top, followLink, open, result);
    while (!open.empty()) {
        OpenFolder& folder = open.back();
        if (folder.Next == folder.Entries.size()) {
            open.pop_back();
            continue;
        }
        const platform::FolderEntry& entry = folder.Entries[folder.Next++];
        std::string path = platform::ChildPath(folder.Path, entry.Name);
        if (entry.Kind == platform::EntryKind::Regular) {
            result.Files.push_back(std::move(path));
        } else if (entry.Kind == platform::EntryKind::Folder && !platform::IsTrashFolder(path)) {
            // What the user threw away, results moved there among it, is nobody's input.
            Open(std::move(path), false, open, result);
        }
    }
}

}  // namespace

ExpandedFiles ExpandFolders(std::vector<std::string> paths) {
    ExpandedFiles result;
    for (auto& path : paths) {
        if (platform::IsFolder(path)) {
            AddFilesUnder(path, true, result);
        } else {
            result.Files.push_back(std::move(path));
        }
    }
    return result;
}
