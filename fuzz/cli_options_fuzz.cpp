// quorvel-cli's command-line parsing on arbitrary argument lists (arguments are
// separated by zero bytes). Whatever it is given, it either returns settings the
// program can run with or a one-line usage error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "engine/FileFormat.h"
#include "fuzz/FuzzScratch.h"

namespace {

// The grade as a person reads it: digits only, leading zeros allowed, 1 to 20.
bool IsGrade(const std::string& text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto first = text.find_first_not_of('0');
    if (first == std::string::npos || text.size() - first > 2) {
        return false;
    }
    const int value = std::stoi(text.substr(first));
    return value >= MIN_GRADE && value <= MAX_GRADE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    for (const auto& arg : args) {
        fuzzing::Check(cli::ParseGrade(arg).has_value() == IsGrade(arg));
    }

    const auto parsed = cli::ParseOptions(args);
    if (!parsed) {
        fuzzing::Check(!parsed.Error().Message.empty());
        fuzzing::Check(parsed.Error().Message.find_first_of("\n\r") == std::string::npos);
        return 0;
    }
    const auto& options = *parsed;
    if (options.Action != cli::Action::Run) {
        return 0;
    }
    fuzzing::Check(options.Grade >= MIN_GRADE && options.Grade <= MAX_GRADE);
    // The files come from the arguments, a list file, or both.
    fuzzing::Check(!options.Files.empty() || options.FilesFrom.has_value());
    fuzzing::Check(!(options.AskPassword && options.PasswordFile));
    fuzzing::Check(!options.PasswordFile || !options.PasswordFile->empty());
    fuzzing::Check(!options.LogPath.empty());
    // Every file is one of the arguments, in their order.
    auto from = args.begin();
    for (const auto& file : options.Files) {
        from = std::find(from, args.end(), file);
        fuzzing::Check(from != args.end());
        ++from;
    }
    return 0;
}
