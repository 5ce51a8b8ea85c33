/*
 * Holds the current language and its parsed catalog in two atomics that UseLanguage sets and the
 * Translate calls read without a lock. CatalogOf parses each code's bytes once and keeps the
 * result for the rest of the run, a missing or malformed catalog included. Every lookup falls back
 * to the original when there is no catalog or no non-empty translation.
 */
#include "platform/Translate.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/CatalogSource.h"
#include "platform/MessageCatalog.h"

namespace platform {

namespace {

std::atomic<const MessageCatalog*> currentCatalog{nullptr};
std::atomic<Language> currentLanguage{Language::Original};

// Loaded once and kept: texts handed out stay valid while another thread switches.
const MessageCatalog* CatalogOf(Language language) {
    static std::mutex mutex;
    // std::map nodes never move, so a returned pointer stays valid as other languages are added; a
    // failed load is stored as nullopt and never retried.
    static std::map<std::string, std::optional<MessageCatalog>, std::less<>> loaded;
    const std::lock_guard lock(mutex);
    auto found = loaded.find(std::string_view(language.Code));
    if (found == loaded.end()) {
        const std::optional<std::string> bytes = CatalogBytes(language);
        found = loaded.emplace(language.Code, bytes ? MessageCatalog::Parse(*bytes) : std::nullopt)
                    .first;
    }
    return found->second ? &*found->second : nullptr;
}

}  // namespace

// The originals are Chinese, so Chinese needs no catalog.
void UseLanguage(Language language) {
    const MessageCatalog* catalog = language == Language::Chinese || language == Language::Original
                                        ? nullptr
                                        : CatalogOf(language);
    currentCatalog.store(catalog);
    currentLanguage.store(language);
}

Language CurrentLanguage() {
    return currentLanguage.load();
}

namespace {

const char* TranslateBy(const MessageCatalog* catalog, const char* original) {
    if (catalog == nullptr) {
        return original;
    }
    const std::string* translation = catalog->Find(original);
    // An empty translation counts as untranslated and yields the original.
    return translation == nullptr || translation->empty() ? original : translation->c_str();
}

}  // namespace

const char* Translate(const char* original) {
    return TranslateBy(currentCatalog.load(), original);
}

const char* TranslateUsage(const char* original) {
    // Under the C locale, usage comes from the English catalog, loaded on first use; if that
    // catalog is missing, the originals are shown.
    return TranslateBy(currentLanguage.load() == Language::Original ? CatalogOf(Language::English)
                                                                    : currentCatalog.load(),
                       original);
}

const char* TranslateIn(const char* context, const char* original) {
    const MessageCatalog* catalog = currentCatalog.load();
    if (catalog == nullptr) {
        return original;
    }
    // How msgfmt keys a text with a context.
    const std::string* translation = catalog->Find(std::string(context) + '\x04' + original);
    return translation == nullptr || translation->empty() ? original : translation->c_str();
}

std::string FormatText(std::string_view pattern, std::span<const std::string_view> values) {
    std::string text;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Pattern "%s: %d%%" with values {"a"} gives "a: %d%". A "%s" with no value left, any
        // other escape, or a trailing "%" is copied as it stands, and unused values are dropped.
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 's' && next != values.end()) {
                text += *next++;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace platform
