// A compiled gettext catalog (.mo): the translation of each original text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class MessageCatalog {
  public:
    // Nothing for bytes that are not a well-formed catalog of either byte order.
    static std::optional<MessageCatalog> Parse(std::string_view bytes);

    // The translation of `original`; null when the catalog has none.
    const std::string* Find(std::string_view original) const;

    // Every original text and its translation, the header entry left out.
    struct TextHash : std::hash<std::string_view> {
        // The standard library looks for this name.
        using is_transparent = void;  // NOLINT(readability-identifier-naming)
    };
    using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
    const Table& Entries() const { return entries_; }

  private:
    Table entries_;
};

}  // namespace platform
