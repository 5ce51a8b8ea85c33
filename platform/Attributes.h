// The marks a Windows user puts on a file (read-only, hidden, archive). Linux has
// none: there a file's mode bits say what may be written, and results keep them.
#pragma once

#include <string>

namespace platform {

// True when the file `path` carries Windows' read-only attribute: its owner marked
// it "do not change". Never on Linux.
bool IsMarkedReadOnly(const std::string& path);

// Gives the closed file `result` the read-only, hidden and archive attributes of
// `source`. Returns 0 or an errno value; nothing to do on Linux.
int KeepAttributes(const std::string& source, const std::string& result);

}  // namespace platform
