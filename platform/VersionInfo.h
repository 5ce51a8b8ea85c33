// Reads the string entries of the version record built into an executable.
#pragma once

#include <string>

// The ELF section holding the record: "Key\0Value\0" pairs, up to an empty key or
// the section's end.
#define QUORVEL_VERSION_SECTION ".quorvel_version"

namespace platform {

inline constexpr char kValueNotAvailable[] = "Value Not Available";

class VersionInfo {
  public:
    // The executable to read; a name without a directory is looked up in the
    // current directory.
    std::string FilePath;

    // The entry `key` of the record, read from the file on each call;
    // kValueNotAvailable when the file, the record or the entry is missing.
    std::string StringValue(const std::string& key) const;
};

}  // namespace platform
