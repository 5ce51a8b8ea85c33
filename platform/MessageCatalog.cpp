/*
 * Parses a gettext .mo image into a hash map from original to translation. Parse reads the magic
 * word to learn the byte order, then the header's count and its two table offsets. It lets
 * CatalogReader fetch each row's string with bounds checks, and any word or string out of range
 * rejects the whole image.
 */
#include "platform/MessageCatalog.h"

#include <cstdint>

namespace platform {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

class CatalogReader {
  public:
    CatalogReader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    std::optional<std::uint32_t> Word(std::uint64_t at) const {
        if (at + 4 > bytes_.size()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(
                bytes_[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)]);
            // Unswapped words are little-endian: bytes 01 02 03 04 give 0x04030201, and swapped
            // they give 0x01020304.
            const int shift = swapped_ ? 24 - 8 * i : 8 * i;
            value |= static_cast<std::uint32_t>(byte) << shift;
        }
        return value;
    }

    // The string of table row `row`: its length, then its offset; a NUL must follow it.
    std::optional<std::string_view> String(std::uint32_t table, std::uint32_t row) const {
        // Each row is 8 bytes, so row 2 of a table at 28 has its length at 44 and its offset at
        // 48; the 64-bit sum cannot wrap.
        const std::uint64_t at = table + std::uint64_t{row} * 8;
        const auto length = Word(at);
        const auto offset = Word(at + 4);
        // The >= also keeps the terminating NUL inside the bytes: a length of 3 at offset 100
        // needs at least 104 bytes, with byte 103 zero.
        if (!length || !offset || std::uint64_t{*offset} + *length >= bytes_.size() ||
            bytes_[*offset + *length] != '\0') {
            return std::nullopt;
        }
        return bytes_.substr(*offset, *length);
    }

  private:
    std::string_view bytes_;
    bool swapped_;
};

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes) {
    // Read as little-endian first, so a big-endian file's magic shows up as the byte-swapped
    // value.
    const std::optional<std::uint32_t> magic = CatalogReader(bytes, false).Word(0);
    if (!magic || (*magic != kMagic && *magic != kSwappedMagic)) {
        return std::nullopt;
    }
    const CatalogReader reader(bytes, *magic == kSwappedMagic);
    const auto count = reader.Word(8);
    const auto originals = reader.Word(12);
    const auto translations = reader.Word(16);
    if (!count || !originals || !translations) {
        return std::nullopt;
    }
    MessageCatalog catalog;
    for (std::uint32_t row = 0; row < *count; ++row) {
        const auto original = reader.String(*originals, row);
        const auto translation = reader.String(*translations, row);
        if (!original || !translation) {
            return std::nullopt;
        }
        // The empty original is the header entry; for duplicate originals emplace keeps the first.
        if (!original->empty()) {
            catalog.entries_.emplace(*original, *translation);
        }
    }
    return catalog;
}

const std::string* MessageCatalog::Find(std::string_view original) const {
    const auto found = entries_.find(original);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace platform
