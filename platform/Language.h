// The languages the program speaks. Its texts are written in Simplified Chinese;
// every other language is a catalog made from po/quorvel.pot, found by its code,
// so a new language needs its PO file and nothing else.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

// A language, named by its catalog's code ("en", "zh_TW", ...); "zh_CN" for the
// Chinese the texts are written in; "C" for the texts as written under the C
// locale, for scripts (its usage and help in English, see Translate.h).
struct Language {
    const char* Code;  // static storage, so the value copies and compares freely

    static const Language Chinese;
    static const Language TraditionalChinese;
    static const Language English;
    static const Language Original;

    friend bool operator==(Language a, Language b) {
        return std::string_view(a.Code) == std::string_view(b.Code);
    }
};
inline constexpr Language Language::Chinese{"zh_CN"};
inline constexpr Language Language::TraditionalChinese{"zh_TW"};
inline constexpr Language Language::English{"en"};
inline constexpr Language Language::Original{"C"};

// The languages whose catalogs the program carries, in their codes' order.
std::span<const Language> CatalogLanguages();

// The user's interface language as the system names it (Linux: LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in gettext's order; Windows: the user's UI language): the
// original texts for the C/POSIX locale, English where no catalog speaks it.
Language SystemLanguage();

// The language a locale name stands for ("zh_HK.UTF-8", "fr_FR", "en"): Chinese for
// zh, zh_CN and zh_SG; Traditional Chinese for zh_TW, zh_HK, zh_MO and zh_Hant;
// otherwise the catalog of the same code, or of the same language without its
// region; nothing when no catalog speaks it.
std::optional<Language> LanguageNamed(std::string_view name);

}  // namespace platform
