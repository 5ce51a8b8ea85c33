// The wildcard expansion Windows programs do themselves, as the C runtime does it.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace cli {

// Each unquoted argument with "*" or "?" in its last name stands for the names
// that match it in its folder (Windows' own matching, "." and ".." never), sorted
// without regard to case and prefixed with the argument's folder as written; one
// that matches nothing stays as it was. Other arguments are kept as they are.
std::vector<std::string> ExpandWildcards(const std::vector<Argument>& arguments);

}  // namespace cli
