#include "windowlogic/LanguageChoice.h"

#include "platform/UserSettings.h"

namespace {

constexpr char kSettingName[] = "language";

}  // namespace

LanguageChoice SavedLanguageChoice() {
    const std::optional<std::string> saved = platform::read_user_setting(kSettingName);
    if (saved && *saved == platform::language_code(platform::Language::Chinese)) {
        return LanguageChoice::Chinese;
    }
    if (saved && *saved == platform::language_code(platform::Language::English)) {
        return LanguageChoice::English;
    }
    return LanguageChoice::System;
}

int SaveLanguageChoice(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Chinese:
            return platform::write_user_setting(
                kSettingName, platform::language_code(platform::Language::Chinese));
        case LanguageChoice::English:
            return platform::write_user_setting(
                kSettingName, platform::language_code(platform::Language::English));
        case LanguageChoice::System:
            break;
    }
    return platform::write_user_setting(kSettingName, "system");
}

platform::Language LanguageOf(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Chinese:
            return platform::Language::Chinese;
        case LanguageChoice::English:
            return platform::Language::English;
        case LanguageChoice::System:
            break;
    }
    return platform::system_language();
}
