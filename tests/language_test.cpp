// The user texts' languages: the compiled catalog, the language the system names,
// and the texts' placeholders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "platform/CatalogSource.h"
#include "platform/Language.h"
#include "platform/MessageCatalog.h"
#include "platform/Translate.h"

namespace {

std::size_t Placeholders(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
        ++count;
    }
    return count;
}

bool HasChinese(const std::string& text) {
    static const std::regex han("[\\xE4-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
    return std::regex_search(text, han);
}

TEST(LanguageCatalog, EveryEnglishEntryIsTranslatedWithTheSamePlaceholders) {
    const auto bytes = platform::CatalogBytes(platform::Language::English);
    ASSERT_TRUE(bytes.has_value());
    const auto catalog = platform::MessageCatalog::Parse(*bytes);
    ASSERT_TRUE(catalog.has_value());
    ASSERT_GT(catalog->Entries().size(), 100u);
    for (const auto& [original, english] : catalog->Entries()) {
        EXPECT_FALSE(english.empty()) << original;
        EXPECT_EQ(Placeholders(original), Placeholders(english)) << original;
        // Only a language's own name stays as it is.
        EXPECT_FALSE(HasChinese(english)) << original << " -> " << english;
    }
}

TEST(LanguageCatalog, DamagedCatalogsAreRefused) {
    const auto bytes = platform::CatalogBytes(platform::Language::English);
    ASSERT_TRUE(bytes.has_value());
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{3}, std::size_t{20}, bytes->size() / 2}) {
        EXPECT_FALSE(platform::MessageCatalog::Parse(bytes->substr(0, length)).has_value())
            << length;
    }
    EXPECT_FALSE(platform::MessageCatalog::Parse(std::string(64, 'x')).has_value());
}

// Each case sets the variables gettext reads; the rest are unset.
struct EnvironmentCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    platform::Language language;
};

class SystemLanguageTest : public ::testing::TestWithParam<EnvironmentCase> {
  protected:
    void SetUp() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name)) {
                saved_.emplace_back(name, value);
            }
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(SystemLanguageTest, FollowsGettextsOrder) {
    for (const auto& [name, value] : GetParam().variables) {
        ::setenv(name, value, 1);
    }
    EXPECT_EQ(platform::SystemLanguage(), GetParam().language);
}

using platform::Language;
INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLanguageTest,
    ::testing::Values(
        EnvironmentCase{"nothing_set", {}, Language::Chinese},
        EnvironmentCase{"c_locale", {{"LANG", "C.UTF-8"}}, Language::Chinese},
        EnvironmentCase{"posix", {{"LC_ALL", "POSIX"}}, Language::Chinese},
        EnvironmentCase{
            "c_locale_ignores_language", {{"LANG", "C"}, {"LANGUAGE", "en"}}, Language::Chinese},
        EnvironmentCase{"chinese", {{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        EnvironmentCase{"taiwan", {{"LANG", "zh_TW.UTF-8"}}, Language::Chinese},
        EnvironmentCase{"english", {{"LANG", "en_US.UTF-8"}}, Language::English},
        EnvironmentCase{"no_catalog_is_english", {{"LANG", "fr_FR.UTF-8"}}, Language::English},
        EnvironmentCase{
            "language_first", {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "en"}}, Language::English},
        EnvironmentCase{"language_list_skips_others",
                        {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de:zh_CN:en"}},
                        Language::Chinese},
        EnvironmentCase{"language_list_without_a_catalog",
                        {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:de"}},
                        Language::Chinese},
        EnvironmentCase{"lc_all_over_lang",
                        {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}},
                        Language::Chinese},
        EnvironmentCase{"lc_messages_over_lang",
                        {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}},
                        Language::English}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LanguageTexts, TranslateFollowsTheLanguageInUse) {
    platform::UseLanguage(Language::English);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "Done");
    EXPECT_EQ(platform::CurrentLanguage(), Language::English);
    // A text the catalog does not hold stays as it is.
    EXPECT_STREQ(platform::Translate("no such text"), "no such text");
    platform::UseLanguage(Language::Chinese);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "完成");
    EXPECT_EQ(platform::CurrentLanguage(), Language::Chinese);
}

TEST(LanguageTexts, FormatTextFillsPlaceholdersInOrder) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* text;
    };
    const Case cases[] = {
        {"目标文件 %s 是只读文件", {"a_加密.txt"}, "目标文件 a_加密.txt 是只读文件"},
        {"%s; the temporary file %s could not be removed",
         {"x", "y.tmp"},
         "x; the temporary file y.tmp could not be removed"},
        // A value is never read as a pattern.
        {"%s and %s", {"%s", "100%"}, "%s and 100%"},
        {"100%% of %s", {"f"}, "100% of f"},
        {"missing %s", {}, "missing %s"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FormatText(c.pattern, c.values), c.text) << c.pattern;
    }
}

}  // namespace
