// Plays a failing disk through the file layer's seam (platform/FileFault.h), on any
// system: test programs that include this link tests/support/FileFault.cpp.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/FileFault.h"

namespace testing_support {

// While it lives, `call` fails with `error` once `afterBytes` have moved: bytes read
// for a read, bytes written for a write, a sync and a close. A read or write that
// would cross the mark moves the bytes up to it, then fails; so does every later one.
class FileFaultScope {
  public:
    FileFaultScope(platform::FileCall call, std::size_t afterBytes, int error);
    FileFaultScope(const FileFaultScope&) = delete;
    FileFaultScope& operator=(const FileFaultScope&) = delete;
    ~FileFaultScope();
};

// While it lives, `action` runs once, the first time the file layer asks the seam
// about `call`: before the temporary file is created (Create), before its first
// write (Write), before its sync (Sync), before the final rename (Rename). So a test
// plays another program acting on the files at that step of a job.
class FileStepScope {
  public:
    FileStepScope(platform::FileCall call, std::function<void()> action);
    FileStepScope(const FileStepScope&) = delete;
    FileStepScope& operator=(const FileStepScope&) = delete;
    ~FileStepScope();
};

// While it lives, a file's sync flushes nothing and reports success, as if the
// job had never asked for it: a fault only a power cut reveals.
class FlushLeftOutScope {
  public:
    FlushLeftOutScope();
    FlushLeftOutScope(const FlushLeftOutScope&) = delete;
    FlushLeftOutScope& operator=(const FlushLeftOutScope&) = delete;
    ~FlushLeftOutScope();
};

}  // namespace testing_support
