// What owning a descriptor means on every system; each system's File.cpp closes it.
#include <utility>

#include "platform/File.h"
#include "platform/FileFault.h"

namespace platform {

// The source is left at -1, so its destructor closes nothing and the descriptor keeps one owner.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The held descriptor is closed before the other's is taken; the self-check keeps a
        // self-move from closing its own.
        if (fd_ >= 0) {
            CloseDescriptor(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) {
        CloseDescriptor(fd_);
    }
}

int File::Close() {
    if (fd_ < 0) {
        return 0;
    }
    // A failed close still releases the descriptor.
    std::size_t none = 0;
    // The fault seam is asked first, but the descriptor is released whatever it answers.
    const int fault = FileFault(FileCall::Close, none);
    const int error = CloseDescriptor(std::exchange(fd_, -1));
    // A real close error takes precedence over an injected one.
    return error != 0 ? error : fault;
}

bool SameFileUnchanged(const FileStatus& a, const FileStatus& b) {
    // Permissions, owner and link count are not compared.
    return a.Id == b.Id && a.Size == b.Size && a.Modified == b.Modified && a.Changed == b.Changed;
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        // Releases the folder held before taking over other's path and descriptor.
        Close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    Close();
}

}  // namespace platform
