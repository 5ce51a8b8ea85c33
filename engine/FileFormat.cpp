#include "engine/FileFormat.h"

#include <utility>

#include "platform/Encoding.h"

std::string NormalizePassword(const std::string& password) {
    std::string normal = password.substr(0, password.find('\0'));
    while (!normal.empty() &&
           (static_cast<unsigned char>(normal.back()) <= ' ' || normal.back() == '\x7f')) {
        normal.pop_back();
    }
    return normal;
}

PasswordFault HeaderPassword(const std::string& typed, std::string& bytes) {
    auto converted = platform::utf8_to_cp936(typed);
    if (!converted) {
        bytes.clear();
        return PasswordFault::NotCp936;
    }
    bytes = std::move(*converted);
    if (NormalizePassword(bytes).empty()) {
        return PasswordFault::Empty;
    }
    return bytes.size() > PASSWORD_SIZE ? PasswordFault::TooLong : PasswordFault::None;
}
