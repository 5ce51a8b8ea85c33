#include "cli/FileList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Printable.h"
#include "platform/File.h"

namespace cli {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

void NameSplitter::Feed(std::string_view bytes, std::vector<std::string>& names) {
    for (auto end = bytes.find(separator_); end != std::string_view::npos;
         end = bytes.find(separator_)) {
        pending_.append(bytes.substr(0, end));
        if (!pending_.empty()) {
            names.push_back(std::move(pending_));
        }
        pending_.clear();
        bytes.remove_prefix(end + 1);
    }
    pending_.append(bytes);
}

void NameSplitter::Finish(std::vector<std::string>& names) {
    if (!pending_.empty()) {
        names.push_back(std::move(pending_));
    }
    pending_.clear();
}

std::optional<std::string> ReadNameList(const std::string& path, char separator,
                                        std::vector<std::string>& names) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : Quoted(path);
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "can't read the file list " + name + ": " + platform::ErrorText(errno);
    }
    NameSplitter splitter(separator);
    std::string chunk(kChunk, '\0');
    int error = 0;
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            error = count < 0 ? errno : 0;
            break;
        }
        splitter.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)), names);
    }
    if (!standardInput) {
        ::close(fd);
    }
    if (error != 0) {
        return "can't read the file list " + name + ": " + platform::ErrorText(error);
    }
    splitter.Finish(names);
    return std::nullopt;
}

}  // namespace cli
