// The plain durable commit that quorvel-cli's grouped commit is measured against:
// every file of a folder encrypted into a temporary file beside it, the temporary
// files synced from 8 threads, each renamed to its result's name in list order,
// then the folder synced once. No checks, attributes, stop or per-file reports:
// what is left is the disk's share of the work.
//   durable_commit FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileFormat.h"
#include "engine/Keystream.h"

namespace {

// Number of threads that pull temporary files off the shared list and sync them.
constexpr int kSyncThreads = 8;
// The grade handed to KeystreamEncode for every file body; the header is encoded with HEAD_GRADE
// instead.
constexpr int kGrade = 9;

// Reads errno for its message, so it must be called before anything else changes errno; its 1
// becomes the exit status.
int Fail(const std::string& what) {
    std::fprintf(stderr, "durable_commit: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

// The descriptor is duplicated because closedir closes the one fdopendir took, and `folder` must
// stay open for the later openat, renameat and fsync calls. If the listing cannot be opened, the
// list is empty and the run commits nothing. AT_SYMLINK_NOFOLLOW keeps links out, so only regular
// files are kept. Sorting fixes the list order that the renames follow.
std::vector<std::string> SortedFiles(int folder) {
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(folder));
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// Short writes are resumed from where they stopped, and EINTR is retried. A write of zero bytes
// counts as failure, so the loop cannot spin forever.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The scrambled header of a protected file without a password.
std::vector<unsigned char> Header() {
    // The header is filled with spaces, then the signature and the three bytes after it are
    // placed, and then all HEAD_SIZE bytes are encoded in one call.
    std::vector<unsigned char> head(HEAD_SIZE, ' ');
    std::memcpy(head.data(), HEAD_SIGNATURE, HEAD_SIGNATURE_SIZE);
    std::memcpy(head.data() + HEAD_SIGNATURE_SIZE, "090", 3);
    // The header and each body start their keystream from their own position 0; they do not share
    // one counter.
    std::int32_t position = 0;
    KeystreamEncode(head.data(), HEAD_SIZE, HEAD_GRADE, position);
    return head;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: durable_commit FOLDER\n");
        return 2;
    }
    // Every temporary file stays open until its sync.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Every temporary descriptor is held until the sync phase, so the soft limit is raised to the
    // hard limit to let more files be open at once.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    // O_DIRECTORY refuses anything that is not a folder. The descriptor anchors every later *at
    // call and the final folder sync.
    const int folder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return Fail(argv[1]);
    }
    const std::vector<std::string> names = SortedFiles(folder);
    const std::vector<unsigned char> head = Header();
    std::vector<int> temps;
    std::vector<unsigned char> body;
    for (const auto& name : names) {
        const int source = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (source < 0 || ::fstat(source, &info) != 0) {
            return Fail(name);
        }
        // The buffer is sized from fstat. If the file shrinks while it is read, read returns 0
        // before the buffer is full and the run fails.
        body.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < body.size()) {
            const ssize_t count = ::read(source, body.data() + got, body.size() - got);
            if (count <= 0) {
                return Fail(name);
            }
            got += static_cast<std::size_t>(count);
        }
        ::close(source);
        std::int32_t position = 0;
        KeystreamEncode(body.data(), static_cast<std::ptrdiff_t>(body.size()), kGrade, position);
        // The temporary name is the result's name plus ".tmp", so the rename loop can rebuild it
        // from `name`. O_EXCL fails if that name is already taken. Masking with 0777 keeps only
        // the permission bits of the source.
        const std::string temp = name + "_加密.tmp";
        const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                info.st_mode & 0777);
        if (fd < 0 || !WriteAll(fd, head.data(), head.size()) ||
            !WriteAll(fd, body.data(), body.size())) {
            return Fail(temp);
        }
        // The descriptor is left open on purpose; the sync thread that takes its index closes it.
        temps.push_back(fd);
    }

    // `next` is shared by all threads. Each post-increment hands out a distinct index, so every
    // descriptor is synced and closed by exactly one thread. A thread stops once its index reaches
    // temps.size().
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSyncThreads; ++i) {
        threads.emplace_back([&] {
            for (std::size_t k; (k = next++) < temps.size();) {
                if (::fsync(temps[k]) != 0 || ::close(temps[k]) != 0) {
                    failed = true;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Any sync or close failure stops the run before the first rename, so no result takes its
    // final name.
    if (failed) {
        return Fail("fsync");
    }
    // Renames happen in sorted list order and only after every temporary file is synced, so each
    // name points at data already on disk.
    for (const auto& name : names) {
        const std::string result = name + "_加密";
        if (::renameat(folder, (result + ".tmp").c_str(), folder, result.c_str()) != 0) {
            return Fail(result);
        }
    }
    // One sync of the folder makes all the renames durable together.
    if (::fsync(folder) != 0) {
        return Fail(argv[1]);
    }
    return 0;
}
