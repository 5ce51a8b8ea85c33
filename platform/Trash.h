// The desktop's trash: where a file the program must not destroy goes, so that
// the user can still take it back.
#pragma once

#include <string>

#include "platform/File.h"

namespace platform {

// Moves the file `name` in `folder` to the trash: on Linux the freedesktop.org
// trash of its file system (the home trash, or the top directory's .Trash/$uid or
// .Trash-$uid), with the record that lets the desktop restore it; on Windows the
// Recycle Bin. `where` tells the user where it went. Returns 0, or an errno value
// when no trash can take the file; the file is then where it was.
int MoveToTrash(const FolderHandle& folder, const std::string& name, std::string& where);

// True when the folder `path` is a trash the desktop keeps: on Linux the home
// trash or a mount's top folder's .Trash or .Trash-$uid (any user's), on Windows
// a $Recycle.Bin. Folder walks pass over them.
bool IsTrashFolder(const std::string& path);

// True when the open folder is a trash or lies inside one: what the user threw
// away is never a batch's input.
bool IsInTrash(const FolderHandle& folder);

}  // namespace platform
