// quorvel-cli --help. Linux and Windows users type different things, so each
// system has its own text; what they share is written once.
#pragma once

#include <string>

namespace cli {

enum class HelpSystem { Linux, Windows };

// The help for users of `system`.
std::string HelpText(HelpSystem system);

// The help for users of the system this program was built for.
std::string HelpText();

}  // namespace cli
