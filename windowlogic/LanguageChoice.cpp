#include "windowlogic/LanguageChoice.h"

#include "platform/UserSettings.h"

namespace {

constexpr char kSettingName[] = "language";

}  // namespace

LanguageChoice SavedLanguageChoice() {
    const std::optional<std::string> saved = platform::ReadUserSetting(kSettingName);
    if (saved && *saved == platform::LanguageCode(platform::Language::Chinese)) {
        return LanguageChoice::Chinese;
    }
    if (saved && *saved == platform::LanguageCode(platform::Language::English)) {
        return LanguageChoice::English;
    }
    return LanguageChoice::System;
}

int SaveLanguageChoice(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Chinese:
            return platform::WriteUserSetting(kSettingName,
                                              platform::LanguageCode(platform::Language::Chinese));
        case LanguageChoice::English:
            return platform::WriteUserSetting(kSettingName,
                                              platform::LanguageCode(platform::Language::English));
        case LanguageChoice::System:
            break;
    }
    return platform::WriteUserSetting(kSettingName, "system");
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
    return platform::SystemLanguage();
}
