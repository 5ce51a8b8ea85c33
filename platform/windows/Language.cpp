#include <windows.h>

#include <string>

#include "platform/Language.h"

namespace platform {

// The display language's locale name ("zh-TW", "fr-FR") read as a Linux one.
Language SystemLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        return Language::English;
    }
    std::string code;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        // Locale names are ASCII.
        code += *c == L'-' ? '_' : static_cast<char>(*c);
    }
    return LanguageNamed(code).value_or(Language::English);
}

}  // namespace platform
