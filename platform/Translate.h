// The user texts in the language chosen, from its compiled catalog. The originals
// are Chinese, except the command line's usage and help texts, which are English:
// each kind has its own names, so each catalog gathers only the texts it translates.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace platform {

// From now on, for every thread. A language whose catalog is missing keeps the originals.
void UseLanguage(Language language);
Language CurrentLanguage();

// `original` in the current language; the text lives as long as the program.
const char* Translate(const char* original);

// Marks a text for the catalog where it is defined, to be translated where it is shown.
constexpr const char* UserText(const char* original) {
    return original;
}

// The same for an English original, which the Chinese catalog translates.
inline const char* TranslateEnglish(const char* original) {
    return Translate(original);
}
constexpr const char* EnglishText(const char* original) {
    return original;
}

// `pattern` with each "%s" replaced by the next of `values`, "%%" by "%": the form
// the catalog's tools check for the same placeholders in every language.
std::string FormatText(std::string_view pattern, std::span<const std::string_view> values);
inline std::string FormatText(std::string_view pattern,
                              std::initializer_list<std::string_view> values) {
    return FormatText(pattern, std::span<const std::string_view>(values.begin(), values.size()));
}

}  // namespace platform
