// The languages the program speaks: its own Chinese texts, and English from its catalog.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Language { Chinese, English };

// The user's interface language as the system names it (Linux: LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in gettext's order; Windows: the user's UI language). Chinese
// for "zh", the program's own Chinese for the C/POSIX locale, English otherwise.
Language SystemLanguage();

// Chinese for a name starting "zh", English for "en"; nothing for other languages.
std::optional<Language> LanguageNamed(std::string_view name);

// The catalog's folder name: "zh_CN", "en".
const char* LanguageCode(Language language);

}  // namespace platform
