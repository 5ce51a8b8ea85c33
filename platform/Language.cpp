#include "platform/Language.h"

#ifndef QUORVEL_CATALOG_LANGUAGES
#error "QUORVEL_CATALOG_LANGUAGES must be defined by the build"
#endif

namespace platform {

namespace {

// One entry per PO file in po/, listed by the build.
constexpr Language kCatalogLanguages[] = {QUORVEL_CATALOG_LANGUAGES};

// What a locale name says of the language: "zh_HK" of "zh_HK.UTF-8@euro".
std::string_view LanguageAndRegion(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

std::optional<Language> CatalogCoded(std::string_view code) {
    for (const Language& language : kCatalogLanguages) {
        if (code == language.Code) {
            return language;
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const Language> CatalogLanguages() {
    return kCatalogLanguages;
}

std::optional<Language> LanguageNamed(std::string_view name) {
    const std::string_view code = LanguageAndRegion(name);
    if (code == "zh_TW" || code == "zh_HK" || code == "zh_MO" || code.starts_with("zh_Hant")) {
        return Language::TraditionalChinese;
    }
    if (code == "zh" || code.starts_with("zh_")) {
        return Language::Chinese;
    }
    if (const auto exact = CatalogCoded(code)) {
        return exact;
    }
    return CatalogCoded(code.substr(0, code.find('_')));
}

}  // namespace platform
