#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/UserSettings.h"

namespace platform {

namespace {

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/quorvel";
    }
    const char* home = std::getenv("HOME");
    return home == nullptr ? std::string() : std::string(home) + "/.config/quorvel";
}

// A few lines; a file far larger is not ours (or a link to /dev/zero).
constexpr std::size_t kLargestSettings = std::size_t{64} * 1024;

// The lines of the settings file `path`, opened without waiting (a FIFO would block
// the window's start) and read only when it is a regular file of a settings file's
// size. 0 (also when it is missing, with no lines) or an errno value.
int SettingLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    }
    struct stat info {};
    int error = ::fstat(fd, &info) != 0                               ? errno
                : S_ISDIR(info.st_mode)                               ? EISDIR
                : !S_ISREG(info.st_mode)                              ? EINVAL
                : info.st_size > static_cast<off_t>(kLargestSettings) ? EFBIG
                                                                      : 0;
    // One byte more than allowed tells a file that grew meanwhile.
    std::vector<char> buffer(kLargestSettings + 1);
    std::size_t total = 0;
    while (error == 0 && total < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (error == 0 && total > kLargestSettings) {
        error = EFBIG;
    }
    if (error != 0) {
        return error;
    }
    std::istringstream in(std::string(buffer.data(), total));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return 0;
}

std::string SettingsPath() {
    const std::string folder = SettingsFolder();
    return folder.empty() ? std::string() : folder + "/settings";
}

int MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace

std::optional<std::string> ReadUserSetting(const std::string& name) {
    const std::string path = SettingsPath();
    std::vector<std::string> lines;
    if (path.empty() || SettingLines(path, lines) != 0) {
        return std::nullopt;
    }
    for (const std::string& line : lines) {
        if (line.starts_with(name + "=")) {
            return line.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

int UserSettingsFault(std::string& path) {
    path = SettingsPath();
    std::vector<std::string> lines;
    return path.empty() ? 0 : SettingLines(path, lines);
}

// Written whole to a new file that then takes the name, so a crash leaves the old settings.
int WriteUserSetting(const std::string& name, const std::string& value) {
    const std::string folder = SettingsFolder();
    if (folder.empty()) {
        return ENOENT;
    }
    if (const int error = MakeFolder(folder.substr(0, folder.rfind('/'))); error != 0) {
        return error;
    }
    if (const int error = MakeFolder(folder); error != 0) {
        return error;
    }
    const std::string path = folder + "/settings";
    std::vector<std::string> lines;
    if (const int error = SettingLines(path, lines); error != 0) {
        return error;
    }
    std::ostringstream text;
    for (const std::string& line : lines) {
        if (!line.starts_with(name + "=")) {
            text << line << '\n';
        }
    }
    text << name << '=' << value << '\n';
    const std::string fresh = path + ".new";
    std::ofstream file(fresh, std::ios::trunc);
    file << text.str();
    file.close();
    if (!file) {
        std::remove(fresh.c_str());
        return EIO;
    }
    return std::rename(fresh.c_str(), path.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
