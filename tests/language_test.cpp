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
#include "platform/UserMessage.h"

namespace {

// Counts "%s" occurrences from left to right, stepping two bytes past each match, so "%s%s" counts
// 2.
std::size_t Placeholders(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
        ++count;
    }
    return count;
}

bool HasChinese(const std::string& text) {
    // Matches a three-byte UTF-8 sequence led by E4..E9, covering U+4000..U+9FFF, which holds the
    // common CJK ideographs; one match makes a text count as Chinese.
    static const std::regex han("[\\xE4-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
    return std::regex_search(text, han);
}

// The result names' suffixes are the same in every language.
std::string WithoutSuffixes(std::string text) {
    static const std::regex suffix("_加密|_解密");
    // Removes every suffix, wherever it appears, before the text is checked for Chinese.
    return std::regex_replace(text, suffix, "");
}

// Chinese quoted in an English text: what the C locale prints, shown as it is.
std::string WithoutQuotes(std::string text) {
    static const std::regex quoted("\"[^\"]*\"");
    // Drops each double-quoted span, quotes included; an unmatched quote is left in place.
    return std::regex_replace(text, quoted, "");
}

// A word of the mainland's usage, or of Simplified characters, and Taiwan's for it.
struct WordPair {
    const char* mainland;
    const char* taiwan;
};
// Each mainland form must be absent from the Traditional catalog; the Taiwan form only appears in
// the failure message.
constexpr WordPair kMainlandWords[] = {
    {"文件", "檔案"}, {"文件夾", "資料夾"}, {"设置", "設定"},   {"設置", "設定"},
    {"默認", "預設"}, {"程序", "程式"},     {"信息", "訊息"},   {"軟件", "軟體"},
    {"菜單", "選單"}, {"窗口", "視窗"},     {"鏈接", "連結"},   {"密码", "密碼"},
    {"加载", "載入"}, {"回收站", "垃圾桶"}, {"字節", "位元組"},
};
// Characters only Simplified Chinese writes.
constexpr const char* kSimplifiedOnly[] = {
    "们", "个", "这", "说", "为", "时", "对", "过", "还", "进", "开", "关", "无", "将", "处", "码",
    "设", "语", "错", "读", "写", "夹", "数", "网", "图", "选", "择", "发", "动", "换", "认", "态"};

// Every catalog is made from the same Chinese originals.
struct CatalogCase {
    const char* name;
    platform::Language language;
    // True selects the check that Han characters match the original's; false selects the check
    // that no Chinese remains.
    bool chineseTranslations;
};

class LanguageCatalog : public ::testing::TestWithParam<CatalogCase> {};

// Parses the catalog, with the English one as the reference. It expects equal entry counts and
// more than 150 entries. For each entry it expects a non-empty translation, the same number of %s,
// and an original that the English catalog also holds.
TEST_P(LanguageCatalog, EveryEntryIsTranslatedWithTheSamePlaceholders) {
    const CatalogCase& c = GetParam();
    const auto bytes = platform::CatalogBytes(c.language);
    ASSERT_TRUE(bytes.has_value());
    const auto catalog = platform::MessageCatalog::Parse(*bytes);
    ASSERT_TRUE(catalog.has_value());
    const auto english = platform::MessageCatalog::Parse(
        platform::CatalogBytes(platform::Language::English).value_or(""));
    ASSERT_TRUE(english.has_value());
    // Every language translates every text the English catalog does.
    EXPECT_EQ(catalog->Entries().size(), english->Entries().size());
    ASSERT_GT(catalog->Entries().size(), 150U);
    for (const auto& [original, translation] : catalog->Entries()) {
        EXPECT_FALSE(translation.empty()) << original;
        EXPECT_EQ(Placeholders(original), Placeholders(translation)) << original;
        EXPECT_TRUE(english->Find(original) != nullptr) << original;
        // English shows Chinese only quoted and in the suffixes; a Chinese translation
        // of a text with words is Chinese.
        if (c.chineseTranslations) {
            // For Chinese catalogs, a translation has Han characters exactly when its original
            // does, so a text of placeholders alone stays free of them.
            EXPECT_EQ(HasChinese(translation), HasChinese(original)) << original;
        } else {
            // Quotes are removed first, then suffixes, and nothing Chinese may remain.
            EXPECT_FALSE(HasChinese(WithoutSuffixes(WithoutQuotes(translation))))
                << original << " -> " << translation;
        }
    }
}

// English is checked for Chinese outside quotes and suffixes; Traditional Chinese is checked for
// Chinese in the same entries as the originals.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, LanguageCatalog,
    ::testing::Values(CatalogCase{"english", platform::Language::English, false},
                      CatalogCase{"traditional_chinese", platform::Language::TraditionalChinese,
                                  true}),
    [](const auto& row) { return std::string(row.param.name); });

// Traditional Chinese as Taiwan writes it, not the mainland's words in other characters.
TEST(TraditionalCatalog, UsesTaiwansWords) {
    // A missing catalog parses as an empty string, which Parse refuses, so the test stops at the
    // assertion.
    const auto catalog = platform::MessageCatalog::Parse(
        platform::CatalogBytes(platform::Language::TraditionalChinese).value_or(""));
    ASSERT_TRUE(catalog.has_value());
    for (const auto& [original, translation] : catalog->Entries()) {
        // Searches the raw UTF-8 bytes, so an occurrence inside a longer word also fails.
        for (const WordPair& pair : kMainlandWords) {
            EXPECT_EQ(translation.find(pair.mainland), std::string::npos)
                << translation << ": " << pair.mainland << " (" << pair.taiwan << ")";
        }
        for (const char* simplified : kSimplifiedOnly) {
            EXPECT_EQ(translation.find(simplified), std::string::npos)
                << translation << ": " << simplified;
        }
    }
}

TEST(CatalogSource, TheChineseOriginalsNeedNoCatalog) {
    // CatalogBytes returns no value for Chinese, as for Original; Translate then keeps the
    // originals.
    EXPECT_FALSE(platform::CatalogBytes(platform::Language::Chinese).has_value());
}

// One original, two translations: 加密 on the window's narrow radio button, and as a
// command of the Explorer menu.
TEST(Translate, AContextChoosesItsOwnTranslation) {
    // UseLanguage changes the language for later calls in the process; this test leaves it at
    // Original.
    platform::UseLanguage(platform::Language::English);
    EXPECT_STREQ(platform::Translate("加密"), "Lock");
    EXPECT_STREQ(platform::TranslateIn("Explorer menu", "加密"), "Encrypt");
    EXPECT_STREQ(platform::TranslateIn("Explorer menu", "检查"), "Check");
    // A context the catalog does not know keeps the original.
    EXPECT_STREQ(platform::TranslateIn("elsewhere", "加密"), "加密");
    platform::UseLanguage(platform::Language::TraditionalChinese);
    EXPECT_STREQ(platform::TranslateIn("Explorer menu", "检查"), "檢查");
    platform::UseLanguage(platform::Language::Original);
    EXPECT_STREQ(platform::TranslateIn("Explorer menu", "加密"), "加密");
}

TEST(CatalogSource, TheOriginalTextsHaveNoCatalog) {
    EXPECT_FALSE(platform::CatalogBytes(platform::Language::Original).has_value());
}

// Truncations at 0, 3 and 20 bytes and at half the catalog, and 64 bytes of 'x', must all fail to
// parse.
TEST(CatalogSource, DamagedCatalogsAreRefused) {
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
    // Saves each of the four variables that is set, then unsets all of them, so that only a case's
    // own variables count.
    void SetUp() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name)) {
                saved_.emplace_back(name, value);
            }
            ::unsetenv(name);
        }
    }
    // Unsets all four again, then restores only the saved ones, so a variable that was unset
    // before the test stays unset.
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
    // The third argument, 1, makes setenv overwrite an existing value.
    for (const auto& [name, value] : GetParam().variables) {
        ::setenv(name, value, 1);
    }
    EXPECT_EQ(platform::SystemLanguage(), GetParam().language);
}

using platform::Language;
// A C or POSIX locale gives Original even with LANGUAGE set. Otherwise LANGUAGE's list comes first
// and skips entries without a catalog. A list with none falls back to the locale, where LC_ALL and
// LC_MESSAGES each win over LANG. zh_TW, zh_HK, zh_MO and zh_Hant map to Traditional; zh, zh_CN
// and zh_SG map to Chinese; a language without a catalog maps to English.
INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLanguageTest,
    ::testing::Values(
        EnvironmentCase{"nothing_set", {}, Language::Original},
        EnvironmentCase{"c_locale", {{"LANG", "C.UTF-8"}}, Language::Original},
        EnvironmentCase{"posix", {{"LC_ALL", "POSIX"}}, Language::Original},
        EnvironmentCase{
            "c_locale_ignores_language", {{"LANG", "C"}, {"LANGUAGE", "en"}}, Language::Original},
        EnvironmentCase{"chinese", {{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        EnvironmentCase{"taiwan", {{"LANG", "zh_TW.UTF-8"}}, Language::TraditionalChinese},
        EnvironmentCase{"hong_kong", {{"LANG", "zh_HK.UTF-8"}}, Language::TraditionalChinese},
        EnvironmentCase{"macau", {{"LC_ALL", "zh_MO.UTF-8"}}, Language::TraditionalChinese},
        EnvironmentCase{"traditional_script",
                        {{"LANGUAGE", "zh_Hant"}, {"LANG", "en_US.UTF-8"}},
                        Language::TraditionalChinese},
        EnvironmentCase{"singapore", {{"LANG", "zh_SG.UTF-8"}}, Language::Chinese},
        EnvironmentCase{"chinese_without_region",
                        {{"LANGUAGE", "zh"}, {"LANG", "en_US.UTF-8"}},
                        Language::Chinese},
        EnvironmentCase{"english_with_modifier", {{"LANG", "en_GB.UTF-8@euro"}}, Language::English},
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
    // Each switch is checked through Translate, TranslateUsage and CurrentLanguage.
    platform::UseLanguage(Language::English);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "Done");
    EXPECT_EQ(platform::CurrentLanguage(), Language::English);
    // A text the catalog does not hold stays as it is.
    EXPECT_STREQ(platform::Translate("no such text"), "no such text");
    EXPECT_STREQ(platform::TranslateUsage("没有给出文件"), "no files given");
    platform::UseLanguage(Language::TraditionalChinese);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "完成");
    EXPECT_STREQ(platform::TranslateUsage("没有给出文件"), "沒有給出檔案");
    EXPECT_EQ(platform::CurrentLanguage(), Language::TraditionalChinese);
    platform::UseLanguage(Language::Chinese);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "完成");
    EXPECT_STREQ(platform::TranslateUsage("没有给出文件"), "没有给出文件");
    EXPECT_EQ(platform::CurrentLanguage(), Language::Chinese);
    // The C locale's texts: results as written, for scripts; usage and help in English.
    platform::UseLanguage(Language::Original);
    EXPECT_STREQ(platform::Translate(SUMMARY_DONE), "完成");
    EXPECT_STREQ(platform::TranslateUsage("没有给出文件"), "no files given");
    EXPECT_EQ(platform::CurrentLanguage(), Language::Original);
    // Ends on Chinese, so later tests in the process start from it.
    platform::UseLanguage(Language::Chinese);
}

// A kept message is shown in the language in use when it is shown, its nested
// messages too, its fixed texts (names) as they are.
TEST(LanguageTexts, KeptMessagesFollowTheLanguageWhenShown) {
    // The nested message and its file name are stored untranslated. Text() translates both
    // patterns in the language in use at that call, and inserts the std::string value as it is.
    const platform::UserMessage message(
        "%s,未做任何改动",
        {platform::UserMessage("目标文件 %s 无法移到回收站", {std::string("a_加密.txt")})});
    platform::UseLanguage(Language::English);
    // The file name keeps its Chinese suffix in the English text too.
    EXPECT_EQ(message.Text(),
              "The result file a_加密.txt can't be moved to the trash; nothing "
              "was changed");
    platform::UseLanguage(Language::Chinese);
    EXPECT_EQ(message.Text(), "目标文件 a_加密.txt 无法移到回收站,未做任何改动");
    // A message built from a std::string with no values is shown as given, "%s" and "%" included;
    // a default-constructed one is empty.
    EXPECT_EQ(platform::UserMessage(std::string("%s 100%")).Text(), "%s 100%");
    EXPECT_EQ(platform::UserMessage().Text(), "");
}

TEST(LanguageTexts, FormatTextFillsPlaceholdersInOrder) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* text;
    };
    // Values go in literally, "%%" becomes "%", a %s without a value stays, and a lone trailing
    // "%" is kept.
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
        // The pattern is streamed with each check so that a failing row can be told apart.
        EXPECT_EQ(platform::FormatText(c.pattern, c.values), c.text) << c.pattern;
    }
}

}  // namespace
