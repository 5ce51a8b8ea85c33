#include "engine/FileFormat.h"

#include <utility>

#include "platform/Encoding.h"

std::string_view NormalizePassword(std::string_view password) {
    std::string_view normal = password.substr(0, password.find('\0'));
    while (!normal.empty() &&
           (static_cast<unsigned char>(normal.back()) <= ' ' || normal.back() == '\x7f')) {
        normal.remove_suffix(1);
    }
    return normal;
}

PasswordFault HeaderPassword(const std::string& typed, platform::Secret& bytes) {
    auto converted = platform::utf8_to_cp936(typed);
    if (!converted) {
        bytes = platform::Secret();
        return PasswordFault::NotCp936;
    }
    bytes = platform::Secret(std::move(*converted));
    if (NormalizePassword(bytes.Text()).empty()) {
        return PasswordFault::Empty;
    }
    return bytes.Text().size() > PASSWORD_SIZE ? PasswordFault::TooLong : PasswordFault::None;
}
