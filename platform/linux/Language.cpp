/*
 * Picks the interface language from the environment. The first set one of LC_ALL, LC_MESSAGES and
 * LANG gives the locale, and LANGUAGE's colon-separated list can override it.
 */
#include <cstdlib>
#include <string>

#include "platform/Language.h"

namespace platform {

namespace {

// An unset variable reads as empty, the same as one set to nothing.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

// gettext's order: LANGUAGE's list wins, except in the C locale, which keeps the
// texts as written.
Language SystemLanguage() {
    std::string_view locale = Variable("LC_ALL");
    if (locale.empty()) {
        locale = Variable("LC_MESSAGES");
    }
    if (locale.empty()) {
        locale = Variable("LANG");
    }
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
        return Language::Original;
    }
    std::string_view list = Variable("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // An entry LanguageNamed gives nothing for is skipped, so "a::b" tries "a", then "", then
        // "b".
        if (const auto named = LanguageNamed(list.substr(0, colon))) {
            return *named;
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return LanguageNamed(locale).value_or(Language::English);
}

}  // namespace platform
