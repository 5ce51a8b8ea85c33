// The other side of VerbServer: a selection dropped on a verb's drop target class,
// as Explorer drops one on a classic verb. COM starts quorvel.exe -Embedding for
// the class, which hands the files to the running window or opens one; no file
// passes through a command line, so no count or length limit cuts the selection.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// `files` as Explorer carries a selection (CF_HDROP): a DROPFILES record and the
// wide names, each ended by a NUL, then two more; null when memory is short.
HGLOBAL FileListMemory(const std::vector<std::wstring>& files);

// Drops `files`, in their order, on a new object of `verbClass`; the system's
// result when the server cannot be started or refuses them.
HRESULT DropOnVerb(const CLSID& verbClass, const std::vector<std::wstring>& files);

}  // namespace win32
