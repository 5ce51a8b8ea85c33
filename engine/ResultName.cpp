#include "engine/ResultName.h"

#include "platform/Path.h"

std::string ResultName(const std::string& fileName, bool encrypting) {
    const std::string suffix = encrypting ? "_加密" : "_解密";
    const std::string name = platform::AsOpened(fileName);
    // A leading dot belongs to a hidden file's name: ".bashrc" has no extension.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot <= platform::BaseNameStart(name)) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}
