// The names of --files-from: one a line, or each ended by a NUL byte (-0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/Result.h"

namespace cli {

// Cuts names out of a list as its bytes arrive, in pieces of any size. Each name
// ends at the separator; an unfinished last name counts too; empty names (blank
// lines) are skipped. Names are kept byte for byte, a "\r" at the end included.
class NameSplitter {
  public:
    explicit NameSplitter(char separator) : separator_(separator) {}
    void Feed(std::string_view bytes, std::vector<std::string>& names);
    void Finish(std::vector<std::string>& names);

  private:
    char separator_;
    std::string pending_;
};

// The names listed in file `path` ("-": standard input), its text decoded as
// DecodeText reads it. A line's "\r" before its "\n" is dropped unless a file of
// the name with it exists; when files of both names exist the list is refused.
Result<std::vector<std::string>> ReadNameList(const std::string& path, char separator);

}  // namespace cli
