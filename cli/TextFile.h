// The text of a password file or a file list, as editors and system tools write
// it: UTF-8 with or without a byte-order mark, UTF-16 with one, and otherwise the
// system's own code page. One decoder for both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Translate.h"

namespace cli {

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Where a text's lines end: at the byte "\n", or at the unit U+000A of UTF-16
// (told by the byte-order mark at the start of `start`, its first bytes).
enum class LineUnits { Bytes, Utf16LittleEndian, Utf16BigEndian };
LineUnits LineUnitsOf(std::string_view start);

// `bytes` as UTF-8 text, the byte-order mark removed; bytes that are not UTF-8
// are read as the system reads them (Windows: its ANSI code page; Linux keeps
// them, as its names are bytes). None when they cannot be read at all: UTF-16
// cut in the middle of a unit or a pair, or bytes the ANSI code page lacks.
std::optional<std::string> DecodeText(std::string_view bytes);

// Ends the message about a text DecodeText cannot read.
inline constexpr const char* kEncodingsRead =
    platform::UsageText("（请保存为 UTF-8，或带字节顺序标记的 UTF-16）");

}  // namespace cli
