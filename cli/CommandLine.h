// The raw command line of a Windows program split into arguments as the C
// runtime splits it, remembering which were quoted: the program, not the shell,
// expands wildcards there, and leaves a quoted argument alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Argument {
    std::string Text;
    // Some of it stood in double quotes.
    bool Quoted = false;
};

// The arguments after the program's name. Blanks and tabs separate; quotes group
// and are removed; 2n backslashes before a quote give n and the quote groups,
// 2n+1 give n and a literal quote; "" inside quotes is a literal quote; other
// backslashes are literal. The program's name ends at the first blank outside quotes.
std::vector<Argument> SplitCommandLine(std::string_view line);

}  // namespace cli
