// The languages the program speaks. Its own texts are Chinese, except the command
// line's usage and help, which are English; each language's catalog translates the
// texts of the other.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Original: the texts as written, untranslated, for scripts under the C locale.
enum class Language { Chinese, English, Original };

// The user's interface language as the system names it (Linux: LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in gettext's order; Windows: the user's UI language). Chinese
// for "zh", the original texts for the C/POSIX locale, English otherwise.
Language SystemLanguage();

// Chinese for a name starting "zh", English for "en"; nothing for other languages.
std::optional<Language> LanguageNamed(std::string_view name);

// The catalog's folder name: "zh_CN", "en"; "C" for the original texts.
const char* LanguageCode(Language language);

}  // namespace platform
