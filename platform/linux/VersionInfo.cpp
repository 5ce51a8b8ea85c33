/*
 * Reads a version record from a named section of an ELF file and looks keys up in it. ReadRecord
 * checks the identification bytes for the machine's byte order and the current version, then picks
 * the 32- or 64-bit types for ReadRecordSection, which walks the section table to the section
 * named QUORVEL_VERSION_SECTION. LookUp scans that section as pairs of zero-terminated strings.
 * Every read goes through ReadRange, bounded by the file's size and a cap for each kind.
 */
#include "platform/VersionInfo.h"

#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/File.h"

namespace platform {

namespace {

// Far above what real files hold; keeps garbage headers from asking for huge reads.
constexpr std::uint64_t kMaxSectionTable = 8 << 20;
// A section-name table over one MiB is taken as garbage.
constexpr std::uint64_t kMaxSectionNames = 1 << 20;
constexpr std::uint64_t kMaxRecord = 64 << 10;

// Only files in the machine's own byte order are read, since headers are copied byte for byte into
// native structs.
constexpr unsigned char kNativeData =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// The bytes [offset, offset + size) of a file of `fileSize` bytes, or nothing
// when they lie outside it or cannot be read whole.
std::optional<std::string> ReadRange(File& file, std::uint64_t fileSize, std::uint64_t offset,
                                     std::uint64_t size, std::uint64_t limit) {
    // Comparing against fileSize - offset cannot wrap: offset 10 with size 2^64 - 5 would overflow
    // offset + size, yet it fails size > fileSize - offset.
    if (offset > fileSize || size > fileSize - offset || size > limit) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    std::size_t count = 0;
    if (file.ReadAt(offset, bytes.data(), bytes.size(), count) != 0 || count != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

template <class Ehdr, class Shdr>
std::optional<std::string> ReadRecordSection(File& file, std::uint64_t fileSize) {
    const auto head = ReadRange(file, fileSize, 0, sizeof(Ehdr), sizeof(Ehdr));
    if (!head) {
        return std::nullopt;
    }
    Ehdr header;
    std::memcpy(&header, head->data(), sizeof header);
    // With no section table, or with entries smaller than the struct, no entry could be copied
    // whole.
    if (header.e_shoff == 0 || header.e_shentsize < sizeof(Shdr)) {
        return std::nullopt;
    }
    const std::uint64_t entrySize = header.e_shentsize;

    // Section 0 carries the count and the names' index when they overflow the header.
    const auto first = ReadRange(file, fileSize, header.e_shoff, sizeof(Shdr), sizeof(Shdr));
    if (!first) {
        return std::nullopt;
    }
    Shdr zero;
    std::memcpy(&zero, first->data(), sizeof zero);
    // An e_shnum of 0 with a table present means the count is in section 0, as for a file of 70000
    // sections.
    const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : zero.sh_size;
    const std::uint64_t namesIndex =
        header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : zero.sh_link;
    // Dividing the cap keeps count * entrySize from overflowing; with 64-byte entries at most
    // 131072 sections pass.
    if (count == 0 || count > kMaxSectionTable / entrySize || namesIndex >= count) {
        return std::nullopt;
    }
    const auto table =
        ReadRange(file, fileSize, header.e_shoff, count * entrySize, kMaxSectionTable);
    if (!table) {
        return std::nullopt;
    }
    const auto section = [&](std::uint64_t index) {
        Shdr entry;
        std::memcpy(&entry, table->data() + index * entrySize, sizeof entry);
        return entry;
    };

    const Shdr namesHeader = section(namesIndex);
    // A SHT_NOBITS section has no bytes in the file, so its offset and size point at nothing of
    // its own.
    if (namesHeader.sh_type == SHT_NOBITS) {
        return std::nullopt;
    }
    const auto names =
        ReadRange(file, fileSize, namesHeader.sh_offset, namesHeader.sh_size, kMaxSectionNames);
    if (!names) {
        return std::nullopt;
    }
    for (std::uint64_t index = 0; index < count; ++index) {
        const Shdr entry = section(index);
        // Entries whose name offset lies past the name table are skipped.
        if (entry.sh_type == SHT_NOBITS || entry.sh_name >= names->size()) {
            continue;
        }
        const std::string_view rest = std::string_view(*names).substr(entry.sh_name);
        const auto end = rest.find('\0');
        // A name that runs to the table's end with no terminator is never matched.
        if (end != std::string_view::npos && rest.substr(0, end) == QUORVEL_VERSION_SECTION) {
            return ReadRange(file, fileSize, entry.sh_offset, entry.sh_size, kMaxRecord);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadRecord(const std::string& path) {
    File file;
    FileStatus status;
    if (file.OpenForReading(path) != 0 || file.Status(status) != 0) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.Size);
    const auto ident = ReadRange(file, fileSize, 0, EI_NIDENT, EI_NIDENT);
    if (!ident || std::memcmp(ident->data(), ELFMAG, SELFMAG) != 0 ||
        static_cast<unsigned char>((*ident)[EI_DATA]) != kNativeData ||
        (*ident)[EI_VERSION] != EV_CURRENT) {
        return std::nullopt;
    }
    switch ((*ident)[EI_CLASS]) {
        case ELFCLASS64:
            return ReadRecordSection<Elf64_Ehdr, Elf64_Shdr>(file, fileSize);
        case ELFCLASS32:
            return ReadRecordSection<Elf32_Ehdr, Elf32_Shdr>(file, fileSize);
        default:
            return std::nullopt;
    }
}

// The record is key\0value\0 pairs: in "a\0b\0c\0d\0" the key "c" gives "d", and a value without
// its terminator ends the search.
std::optional<std::string> LookUp(std::string_view record, std::string_view key) {
    std::size_t position = 0;
    while (position < record.size()) {
        const auto keyEnd = record.find('\0', position);
        // An empty key ends the record; padding after it is zeros.
        if (keyEnd == std::string_view::npos || keyEnd == position) {
            return std::nullopt;
        }
        const auto valueEnd = record.find('\0', keyEnd + 1);
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        if (record.substr(position, keyEnd - position) == key) {
            return std::string(record.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        }
        position = valueEnd + 1;
    }
    return std::nullopt;
}

}  // namespace

// The file is read again on each call, so nothing is kept between keys.
std::string VersionInfo::StringValue(const std::string& key) const {
    const auto record = ReadRecord(FilePath);
    const auto value = record ? LookUp(*record, key) : std::nullopt;
    // A missing file, section or key all give kValueNotAvailable.
    return value ? *value : kValueNotAvailable;
}

}  // namespace platform
