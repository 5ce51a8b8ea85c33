/*
 * Lists, tests and creates folders through Windows calls, with every path passed through WidePath
 * so long paths work. ReadFolder checks the folder's own attributes before searching it, then
 * collects each entry's name in UTF-8 and its kind, skipping "." and "..". MakeFolders creates
 * each level of a path in turn.
 */
#include "platform/Folder.h"

#include <windows.h>

#include <cerrno>

#include "platform/Path.h"
#include "platform/windows/ErrorCode.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/Utf16.h"

namespace platform {

namespace {

// A reparse point stands where Linux has a symbolic link: never a file or folder here.
EntryKind KindOf(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::Other;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::Regular;
}

}  // namespace

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int ReadFolder(const std::string& path, bool followLink, std::vector<FolderEntry>& entries) {
    entries.clear();
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastErrorAsErrno();
    }
    if (!followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return ELOOP;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ENOTDIR;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WidePath(path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return LastErrorAsErrno();
    }
    int error = 0;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            entries.push_back(FolderEntry{Narrow(name), KindOf(found.dwFileAttributes)});
        }
    } while (FindNextFileW(search, &found));
    // The search ending with ERROR_NO_MORE_FILES is the normal end; any other error is returned,
    // with the entries read so far kept.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        error = LastErrorAsErrno();
    }
    FindClose(search);
    return error;
}

// Each folder from the root down; one that exists already is passed over.
int MakeFolders(const std::string& path) {
    std::size_t at = RootLength(path);
    while (at < path.size()) {
        // When no separator is left, find_first_of gives npos, substr takes the whole path, and
        // the loop ends.
        at = path.find_first_of("\\/", at + 1);
        const std::string part = path.substr(0, at);
        if (!CreateDirectoryW(WidePath(part).c_str(), nullptr)) {
            const int error = LastErrorAsErrno();
            // An existing folder is passed over, but a file with that name returns the error.
            if (!IsFolder(part)) {
                return error;
            }
        }
    }
    return 0;
}

}  // namespace platform
