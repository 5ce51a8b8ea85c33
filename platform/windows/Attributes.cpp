/*
 * Windows attribute helpers: a read-only test for files, and copying the read-only, hidden and
 * archive marks from one path to another.
 */
#include "platform/Attributes.h"

#include <windows.h>

#include "platform/windows/ErrorCode.h"
#include "platform/windows/LongPath.h"

namespace platform {

namespace {

constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

bool IsMarkedReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int KeepAttributes(const std::string& source, const std::string& result) {
    const DWORD attributes = GetFileAttributesW(WidePath(source).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastErrorAsErrno();
    }
    const DWORD kept = attributes & kKept;
    // An empty set is written as FILE_ATTRIBUTE_NORMAL, which SetFileAttributesW takes as clearing
    // all; any other bits of the source, such as system, are not carried over.
    return SetFileAttributesW(WidePath(result).c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)
               ? 0
               : LastErrorAsErrno();
}

}  // namespace platform
