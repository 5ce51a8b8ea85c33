// The one call that hands a file to the shell's Recycle Bin. The program links
// RecycleBin.cpp, which asks the shell's IFileOperation; the Windows tests link
// a stand-in of their own (tests/windows/RecycleBinStandIn.cpp) in its place, as Wine's
// shell carries out no IFileOperation.
#pragma once

#include <string>

namespace platform {

// Recycles the file `path` (a full path), never destroying it where the Recycle
// Bin cannot take it. Returns 0 or an errno value; the file is then where it was.
int RecycleFile(const std::string& path);

}  // namespace platform
