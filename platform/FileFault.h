// The file layer's one failure seam. Every read, write, sync and close of a File,
// the creation of a temporary file and every rename in a folder ask it first. Chosen
// at link time (platform/CMakeLists.txt): programs link NoFileFault.cpp, which never
// fails a call; the fault tests link tests/support/FileFault.cpp in its place, so a
// failing disk can be played on any system without code that only tests use.
#pragma once

#include <cstddef>

namespace platform {

// Reserve: after a free final name was taken by an exclusive create, before the
// temporary file is renamed over it (file systems without a rename that refuses).
enum class FileCall { Read, Write, Sync, Close, Create, Rename, Reserve };

// The error (0 for none) that `call` must report. `size` is what the call means to
// move (a file's sync: its one flush); it is cut to what may still move before the
// error, and that much still moves. A sync cut to 0 flushes nothing.
int FileFault(FileCall call, std::size_t& size);

}  // namespace platform
