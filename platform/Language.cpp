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
    switch (language) {
        case Language::Chinese:
            return "zh_CN";
        case Language::English:
            return "en";
        case Language::Original:
            break;
    }
    return "C";
}

}  // namespace platform
