#include "platform/Language.h"

namespace platform {

std::optional<Language> LanguageNamed(std::string_view name) {
    if (name.starts_with("zh")) {
        return Language::Chinese;
    }
    if (name.starts_with("en")) {
        return Language::English;
    }
    return std::nullopt;
}

const char* LanguageCode(Language language) {
    return language == Language::Chinese ? "zh_CN" : "en";
}

}  // namespace platform
