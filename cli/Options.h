// Command-line parsing for quorvel-cli: pure, no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Result.h"
#include "engine/BatchOperation.h"
#include "log/Log.h"

namespace cli {

enum class Action { Run, Help, Version };

struct Options {
    cli::Action Action = cli::Action::Run;
    BatchOperation Operation = BatchOperation::Encrypt;
    // The check command: each file's header is read and reported, nothing written.
    bool Check = false;
    // One JSON object a file instead of the result lines.
    bool Json = false;
    int Grade = 9;
    bool Replace = false;
    // A FILE that is a folder stands for the regular files under it.
    bool Recursive = false;
    // More FILEs, one a line, read from this file ("-": standard input).
    std::optional<std::string> FilesFrom;
    // The list's names end in NUL bytes instead of line ends.
    bool NullSeparated = false;
    bool AskPassword = false;
    // "-" reads standard input.
    std::optional<std::string> PasswordFile;
    std::string LogPath = kTraceLogName;
    // Set by --log; the default log is not the user's own choice.
    bool LogChosen = false;
    bool Quiet = false;
    std::vector<std::string> Files;
};

// `args` excludes the program name. --help and --version take effect where they appear.
Result<Options> ParseOptions(const std::vector<std::string>& args);

// Digits only, 1..20.
std::optional<int> ParseGrade(const std::string& text);

}  // namespace cli
