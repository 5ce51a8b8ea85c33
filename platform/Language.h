// The languages the program speaks: its own Chinese texts, and English from its catalog.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Language { Chinese, English };

// The user's interface language as the system names it (Linux: LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in gettext's order; Windows: the user's UI language). Chinese
// for "zh", the program's own Chinese for the C/POSIX locale, English otherwise.
Language system_language();

// Chinese for a name starting "zh", English for "en"; nothing for other languages.
std::optional<Language> language_named(std::string_view name);

// The catalog's folder name: "zh_CN", "en".
const char* language_code(Language language);

}  // namespace platform
