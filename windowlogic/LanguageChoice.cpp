/*
 * Keeps the window's language choice as one user setting, holding a language code or "system". It
 * also maps a choice to the language it stands for now, and words the standard-error line for a
 * settings file that exists but is not read.
 */
#include "windowlogic/LanguageChoice.h"

#include <cerrno>

#include "platform/File.h"
#include "platform/Printable.h"
#include "platform/UserSettings.h"

namespace {

constexpr char kSettingName[] = "language";

}  // namespace

LanguageChoice SavedLanguageChoice() {
    const std::optional<std::string> saved = platform::ReadUserSetting(kSettingName);
    for (const LanguageChoice choice : kLanguageChoices) {
        // System is skipped because its LanguageOf is the desktop's language, whose code would
        // otherwise match a saved concrete choice. Anything unmatched, a missing setting included,
        // reads as System.
        if (choice != LanguageChoice::System && saved && *saved == LanguageOf(choice).Code) {
            return choice;
        }
    }
    return LanguageChoice::System;
}

int SaveLanguageChoice(LanguageChoice choice) {
    return platform::WriteUserSetting(
        kSettingName, choice == LanguageChoice::System ? "system" : LanguageOf(choice).Code);
}

platform::Language LanguageOf(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Chinese:
            return platform::Language::Chinese;
        case LanguageChoice::TraditionalChinese:
            return platform::Language::TraditionalChinese;
        case LanguageChoice::English:
            return platform::Language::English;
        case LanguageChoice::System:
            break;
    }
    // System, and any value outside the enumerators, resolves to the desktop's language as it is
    // at the time of the call.
    return platform::SystemLanguage();
}

std::optional<std::string> IgnoredSettingsLine() {
    std::string path;
    const int error = platform::UserSettingsFault(path);
    if (error == 0) {
        return std::nullopt;
    }
    // Three errors get their own wording; any other code is described by platform::ErrorText.
    const std::string reason = error == EISDIR   ? "it is a folder"
                               : error == EINVAL ? "it is not a regular file"
                               : error == EFBIG  ? "it is too large for a settings file"
                                                 : platform::ErrorText(error);
    return "quorvel: the settings file " + platform::Printable(path) + " is not read (" + reason +
           "); the window starts in the desktop's language";
}
