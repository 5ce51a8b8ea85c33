// Reading folders, links left as they are.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EntryKind { Regular, Folder, Other };

struct FolderEntry {
    std::string Name;
    // A symbolic link is Other, whatever it leads to.
    EntryKind Kind = EntryKind::Other;
};

// True when `path` leads to a folder, links followed.
bool IsFolder(const std::string& path);

// The entries of the folder `path` without "." and "..", in no particular order.
// `followLink` false refuses a `path` that is itself a link (ELOOP), so a folder
// swapped for a link after it was listed is not entered. Returns 0 or an errno value.
int ReadFolder(const std::string& path, bool followLink, std::vector<FolderEntry>& entries);

// Makes the folder `path` (absolute) and each missing folder above it, private to
// the user on Linux, where each one made is synced into its parent, so that what is
// moved into it survives a power cut. Returns 0 (also when it exists) or an errno value.
int MakeFolders(const std::string& path);

}  // namespace platform
