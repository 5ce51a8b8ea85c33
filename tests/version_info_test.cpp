// The version record read back from executable files, and files that lack one.
#include <elf.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Executable.h"
#include "platform/VersionInfo.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::kValueNotAvailable;
using platform::VersionInfo;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// A literal's bytes, inner zeros included.
template <std::size_t N>
std::string LiteralBytes(const char (&text)[N]) {
    // N counts the literal's final terminator, so N - 1 keeps every byte before it, including
    // zeros that a const char* constructor would stop at.
    return std::string(text, N - 1);
}

// Builds a new VersionInfo for each lookup, so no case depends on state left by another.
std::string ValueIn(const std::string& path, const std::string& key) {
    return VersionInfo{path}.StringValue(key);
}

// A key to look up and the exact string expected back; kValueNotAvailable where the key must not
// be found.
struct Entry {
    const char* key;
    const char* value;
};

class CliRecordTest : public ::testing::TestWithParam<Entry> {};

TEST_P(CliRecordTest, TheBuiltProgramCarriesItsEntries) {
    // QUORVEL_CLI is a macro holding the path of the built command-line program, the one file here
    // expected to carry a record.
    EXPECT_EQ(ValueIn(QUORVEL_CLI, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CliRecordTest,
    ::testing::Values(Entry{"FileVersion", "1.2.0.0"}, Entry{"ProductVersion", "1.2.0.0"},
                      Entry{"ProductName", "Quorvel"},
                      Entry{"FileDescription", "Quorvel file encryption tool"},
                      // Keys are exact and case-sensitive; values are not keys.
                      Entry{"fileversion", kValueNotAvailable},
                      Entry{"Quorvel", kValueNotAvailable}, Entry{"Comments", kValueNotAvailable},
                      Entry{"", kValueNotAvailable}));

// The path must be absolute and name this very test binary, and directory plus "/resource_tests"
// must rebuild it exactly, so the directory has no trailing separator.
TEST(OwnExecutable, IsThisTestProgramInItsDirectory) {
    const std::string path = platform::OwnExecutablePath();
    const std::string directory = platform::OwnExecutableDirectory();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "resource_tests");
    EXPECT_EQ(directory + "/resource_tests", path);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

class NoRecordTest : public testing_support::ScratchDirTest {};

TEST_F(NoRecordTest, FilesWithoutARecordGiveValueNotAvailable) {
    // Key and value bytes laid out like a record but in a plain file: the reader must reach the
    // record through the ELF structure, so these bytes must not be found.
    WriteFileBytes(Path("text"), LiteralBytes("FileVersion\0"
                                              "9.9.9.9\0"));
    WriteFileBytes(Path("empty"), "");
    // Only the magic bytes: the header's other fields lie past the end of this file.
    WriteFileBytes(Path("elf-magic-only"), ELFMAG);
    // mkfifo returns 0 on success; opening this FIFO for reading would block until a writer
    // appears, and none ever does here.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::string paths[] = {
        platform::OwnExecutablePath(),  // an ELF file linked without the record
        Path("text"),
        Path("empty"),
        Path("elf-magic-only"),
        Path("missing"),
        dir_,          // a directory
        Path("fifo"),  // must not wait for a writer
        "",
    };
    for (const auto& path : paths) {
        // The path goes into the failure message so the input that failed is named.
        EXPECT_EQ(ValueIn(path, "FileVersion"), kValueNotAvailable) << path;
    }
}

TEST_F(NoRecordTest, TruncatedCopiesOfTheProgramGiveValueNotAvailable) {
    // The copy must exceed 4096 bytes so that the cuts at 1, 16, the header size and half are
    // distinct and all short of the whole.
    const std::string program = ReadFileBytes(QUORVEL_CLI);
    ASSERT_GT(program.size(), 4096u);
    // The section table sits at the end of the file, so every cut loses part of it.
    for (const std::size_t size : {std::size_t{1}, std::size_t{16}, sizeof(Elf64_Ehdr),
                                   program.size() / 2, program.size() - 1}) {
        // The same scratch name is overwritten for each size, so each cut is read alone.
        WriteFileBytes(Path("cut"), program.substr(0, size));
        EXPECT_EQ(ValueIn(Path("cut"), "FileVersion"), kValueNotAvailable) << size;
    }
    // The uncut copy must still read, which shows that the failures above come from the cuts and
    // not from copying the program to another path.
    WriteFileBytes(Path("whole"), program);
    EXPECT_EQ(ValueIn(Path("whole"), "FileVersion"), "1.2.0.0");
}

// A small ELF file: header, section names, the record and a three-entry section
// table (null, names, record), for bending one field at a time.
template <class Ehdr, class Shdr>
struct SmallElf {
    // Zero-initialised; the constructor sets the fields a reader checks and Bytes() fills in the
    // offsets.
    Ehdr header{};
    // Section-name table: a leading zero so that offset 0 is the empty name, ".shstrtab" at offset
    // 1 (nine characters and a zero, ending at 10), and the record section's name at offset 11,
    // matching the sh_name values set in the constructor.
    std::string names = LiteralBytes("\0.shstrtab\0" QUORVEL_VERSION_SECTION "\0");
    // Key, value, key, value, each ended by a zero byte; the tests read FileVersion and
    // ProductName from it.
    std::string record = LiteralBytes(
        "ProductName\0Quorvel\0FileVersion\0"
        "1.2.0.0\0");
    // Entry 0 is the null section and stays all zero, except where a case stores the extended
    // count and names index in it.
    Shdr sections[3]{};

    // Sets the magic, the class, little-endian data, the version, the entry size, three entries
    // and index 1 for the names; offsets and sizes are left to Bytes().
    SmallElf(unsigned char elfClass) {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = elfClass;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_shentsize = sizeof(Shdr);
        header.e_shnum = 3;
        header.e_shstrndx = 1;
        sections[1].sh_name = 1;
        sections[1].sh_type = SHT_STRTAB;
        sections[2].sh_name = 11;
        sections[2].sh_type = SHT_PROGBITS;
    }

    // Lays the file out as header, names, record, then the section table, filling any offset or
    // size that a case left at zero.
    std::string Bytes() {
        // Offsets follow the contents unless a case has set them already; the
        // small sizes fit the 32-bit fields too.
        using Offset = decltype(Shdr::sh_offset);
        using Size = decltype(Shdr::sh_size);
        // A zero field means "compute it", so a bend cannot set any of these offsets or sizes to
        // zero.
        sections[1].sh_offset = sections[1].sh_offset ? sections[1].sh_offset : sizeof(Ehdr);
        sections[1].sh_size = sections[1].sh_size ? sections[1].sh_size : Size(names.size());
        // The record starts right after the header and the names; for Elf64 that is 64 bytes plus
        // names.size().
        const auto recordAt = Offset(sizeof(Ehdr) + names.size());
        sections[2].sh_offset = sections[2].sh_offset ? sections[2].sh_offset : recordAt;
        sections[2].sh_size = sections[2].sh_size ? sections[2].sh_size : Size(record.size());
        // The table follows the record at the file's end, so a case that shortens or lengthens the
        // record also moves the table.
        header.e_shoff = header.e_shoff ? header.e_shoff : Offset(recordAt + record.size());
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes += names + record;
        bytes.append(reinterpret_cast<const char*>(sections), sizeof sections);
        return bytes;
    }
};

using Elf64 = SmallElf<Elf64_Ehdr, Elf64_Shdr>;

// A named change to the well-formed file, applied before Bytes() fills the defaults, and the
// FileVersion expected afterwards.
struct ElfCase {
    const char* name;
    std::function<void(Elf64&)> bend;
    const char* fileVersion;
};

class SmallElfTest : public testing_support::ScratchDirTest,
                     public ::testing::WithParamInterface<ElfCase> {};

TEST_P(SmallElfTest, ReadsTheRecordOrGivesValueNotAvailable) {
    // Every case starts from the 64-bit file; the 32-bit layout is checked once, separately,
    // below.
    Elf64 elf(ELFCLASS64);
    GetParam().bend(elf);
    WriteFileBytes(Path("small"), elf.Bytes());
    EXPECT_EQ(ValueIn(Path("small"), "FileVersion"), GetParam().fileVersion);
}

// All 64 bits set, the largest offset or size: adding any length to it wraps past zero, so these
// cases test bound checks whose sums could wrap.
constexpr std::uint64_t kHuge = ~std::uint64_t{0};

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallElfTest,
    ::testing::Values(
        ElfCase{"WellFormed", [](Elf64&) {}, "1.2.0.0"},
        ElfCase{"ExtendedSectionNumbering",
                [](Elf64& e) {
                    // With e_shnum 0 the section count comes from entry 0's sh_size (3 here), and
                    // with e_shstrndx SHN_XINDEX the names index comes from entry 0's sh_link (1);
                    // the record must still be found.
                    e.header.e_shnum = 0;
                    e.header.e_shstrndx = SHN_XINDEX;
                    e.sections[0].sh_size = 3;
                    e.sections[0].sh_link = 1;
                },
                "1.2.0.0"},
        ElfCase{"OtherClass", [](Elf64& e) { e.header.e_ident[EI_CLASS] = 7; }, kValueNotAvailable},
        ElfCase{"BigEndian", [](Elf64& e) { e.header.e_ident[EI_DATA] = ELFDATA2MSB; },
                kValueNotAvailable},
        ElfCase{"TableBeyondTheEnd", [](Elf64& e) { e.header.e_shoff = 1 << 20; },
                kValueNotAvailable},
        ElfCase{"TableAtTheTopOfTheAddressSpace", [](Elf64& e) { e.header.e_shoff = kHuge - 8; },
                kValueNotAvailable},
        ElfCase{"TooManySections", [](Elf64& e) { e.header.e_shnum = 0xFFFF; }, kValueNotAvailable},
        ElfCase{"ExtendedCountHuge",
                [](Elf64& e) {
                    // An extended count of 2^64 - 1 entries: the table cannot fit in the file,
                    // however its size is computed.
                    e.header.e_shnum = 0;
                    e.sections[0].sh_size = kHuge;
                },
                kValueNotAvailable},
        ElfCase{"EntriesTooSmall", [](Elf64& e) { e.header.e_shentsize = 8; }, kValueNotAvailable},
        ElfCase{"NamesIndexOutOfRange", [](Elf64& e) { e.header.e_shstrndx = 3; },
                kValueNotAvailable},
        ElfCase{"NamesSizeHuge", [](Elf64& e) { e.sections[1].sh_size = kHuge; },
                kValueNotAvailable},
        ElfCase{"NameOffsetOutsideTheNames", [](Elf64& e) { e.sections[2].sh_name = 500; },
                kValueNotAvailable},
        ElfCase{"NameWithoutItsEnd", [](Elf64& e) { e.sections[1].sh_size = e.names.size() - 1; },
                kValueNotAvailable},
        ElfCase{"RecordWithoutContents", [](Elf64& e) { e.sections[2].sh_type = SHT_NOBITS; },
                kValueNotAvailable},
        ElfCase{"RecordBeyondTheEnd", [](Elf64& e) { e.sections[2].sh_offset = kHuge; },
                kValueNotAvailable},
        ElfCase{"RecordSizeHuge", [](Elf64& e) { e.sections[2].sh_size = kHuge / 2; },
                kValueNotAvailable},
        ElfCase{"ValueWithoutItsEnd", [](Elf64& e) { e.record.pop_back(); }, kValueNotAvailable},
        ElfCase{"EmptyKeyEndsTheRecord", [](Elf64& e) { e.record.insert(0, std::string(2, '\0')); },
                kValueNotAvailable},
        ElfCase{"ZerosAfterTheEntries", [](Elf64& e) { e.record += std::string(64, '\0'); },
                "1.2.0.0"}),
    [](const auto& test) { return std::string(test.param.name); });

// The same layout built from the 32-bit structures, where Bytes() narrows the offsets to those
// field types.
TEST_F(NoRecordTest, ThirtyTwoBitFilesAreReadToo) {
    SmallElf<Elf32_Ehdr, Elf32_Shdr> elf(ELFCLASS32);
    WriteFileBytes(Path("small32"), elf.Bytes());
    // Reads ProductName, the first entry, so lookup is also shown to work past the first key it
    // meets.
    EXPECT_EQ(ValueIn(Path("small32"), "ProductName"), "Quorvel");
}

}  // namespace
