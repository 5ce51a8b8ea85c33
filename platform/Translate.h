// The user texts in the language chosen, from its compiled catalog. Every original
// is Simplified Chinese, the program's own texts; the catalogs come from one
// template (po/quorvel.pot) that every name below marks texts for.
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

// The same where one original has another translation in the place `context`
// names (the catalog's msgctxt), e.g. 加密 as a command rather than a radio button.
const char* TranslateIn(const char* context, const char* original);

// Marks a text for the catalog where it is defined, to be translated where it is shown.
constexpr const char* UserText(const char* original) {
    return original;
}

// A usage message or help text: as Translate, except that the C locale, which
// keeps the results and check lines as written for scripts, gives these in English,
// the words the program has always used there.
const char* TranslateUsage(const char* original);
constexpr const char* UsageText(const char* original) {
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
