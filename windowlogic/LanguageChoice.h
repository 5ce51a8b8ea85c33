// The window's language: the system's unless the user chose one in 辅助功能 >
// 语言, remembered per user.
#pragma once

#include <optional>
#include <string>

#include "platform/Language.h"
#include "platform/Translate.h"

// In the submenu's order.
enum class LanguageChoice { System, Chinese, TraditionalChinese, English };
inline constexpr LanguageChoice kLanguageChoices[] = {
    LanguageChoice::System, LanguageChoice::Chinese, LanguageChoice::TraditionalChinese,
    LanguageChoice::English};

// Where a choice stands in the submenu, from 0.
constexpr int LanguageMenuPosition(LanguageChoice choice) {
    return static_cast<int>(choice);
}

// The submenu and its entries. A language is named in its own words, in every language.
inline constexpr const char* kLanguageMenuCaption = platform::UserText("语言");        // N10
inline constexpr const char* kSystemLanguageCaption = platform::UserText("跟随系统");  // N11
inline constexpr char kChineseCaption[] = "简体中文";                                  // N12
inline constexpr char kTraditionalChineseCaption[] = "繁體中文";                       // N13
inline constexpr char kEnglishCaption[] = "English";                                   // N14

// The user's saved choice; System when none was saved or it cannot be read.
LanguageChoice SavedLanguageChoice();
// 0, or the system's error code; the choice applies all the same.
int SaveLanguageChoice(LanguageChoice choice);

// The language a choice stands for now.
platform::Language LanguageOf(LanguageChoice choice);

// The line for standard error when the settings file is something the window does
// not read (a folder, FIFO, device, or far too large), so that it starts in the
// desktop's language instead; none when the file can be read or is missing.
std::optional<std::string> IgnoredSettingsLine();
