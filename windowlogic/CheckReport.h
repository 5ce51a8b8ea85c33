// `quorvel --check FILE...`: the header check of each file shown in a message
// instead of the window; nothing is written, not even the trace log.
#pragma once

#include <string>
#include <vector>

struct CheckReport {
    // One line a file, as quorvel-cli check writes it, then a count.
    std::string Text;
    // Every file is a protected file: the message informs rather than warns.
    bool AllProtected = true;
};

// The report on the files after "--check" in `commandLine`.
CheckReport CheckCommandLine(const std::vector<std::string>& commandLine);
