#include "worker/FolderWalk.h"

#include <algorithm>

#include "platform/Folder.h"
#include "platform/Path.h"

namespace {

void AddFilesUnder(const std::string& folder, bool followLink, ExpandedFiles& result) {
    std::vector<platform::FolderEntry> entries;
    if (const int error = platform::read_folder(folder, followLink, entries); error != 0) {
        result.Unreadable.push_back({folder, error});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    for (const auto& entry : entries) {
        if (entry.Kind == platform::EntryKind::Regular) {
            result.Files.push_back(platform::ChildPath(folder, entry.Name));
        } else if (entry.Kind == platform::EntryKind::Folder) {
            AddFilesUnder(platform::ChildPath(folder, entry.Name), false, result);
        }
    }
}

}  // namespace

ExpandedFiles ExpandFolders(std::vector<std::string> paths) {
    ExpandedFiles result;
    for (auto& path : paths) {
        if (platform::is_folder(path)) {
            AddFilesUnder(path, true, result);
        } else {
            result.Files.push_back(std::move(path));
        }
    }
    return result;
}
