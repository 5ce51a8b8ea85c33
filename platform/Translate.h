// The user texts in the language chosen: the program's own Chinese texts are the
// originals, other languages come from their compiled catalog.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace platform {

// From now on, for every thread. A language whose catalog is missing speaks Chinese.
void UseLanguage(Language language);
Language CurrentLanguage();

// `original` in the current language; the text lives as long as the program.
const char* Translate(const char* original);

// Marks a text for the catalog where it is defined, to be translated where it is shown.
constexpr const char* UserText(const char* original) {
    return original;
}

// `pattern` with each "%s" replaced by the next of `values`, "%%" by "%": the form
// the catalog's tools check for the same placeholders in every language.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace platform
