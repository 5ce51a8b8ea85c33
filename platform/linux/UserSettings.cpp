#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

std::vector<std::string> SettingLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

int MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace

std::optional<std::string> ReadUserSetting(const std::string& name) {
    const std::string folder = SettingsFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    for (const std::string& line : SettingLines(folder + "/settings")) {
        if (line.starts_with(name + "=")) {
            return line.substr(name.size() + 1);
        }
    }
    return std::nullopt;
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
    std::ostringstream text;
    for (const std::string& line : SettingLines(path)) {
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
