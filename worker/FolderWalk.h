// Folders in a list of files stand for the regular files under them, for the
// window and the command-line tool alike.
#pragma once

#include <string>
#include <vector>

struct UnreadableFolder {
    std::string Path;
    int Error = 0;  // an errno value
};

struct ExpandedFiles {
    std::vector<std::string> Files;
    std::vector<UnreadableFolder> Unreadable;
};

// Every path that leads to a folder (a link named here is followed) is replaced by
// the regular files under it, recursively: a folder's entries in the byte order of
// their names, each subfolder's files in its place. Links met inside are never
// followed, to folders or to files, and other special files are left out; hidden
// files are included, trash folders (the home trash, a mount's top .Trash and
// .Trash-$uid, a $Recycle.Bin) passed over without a word. Folders that cannot be read are listed
// with the reason, and the walk goes on. Any other path stays as it is, for the file job to judge.
ExpandedFiles ExpandFolders(std::vector<std::string> paths);
