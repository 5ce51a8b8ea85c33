#include "cli/Options.h"

#include "cli/Printable.h"
#include "engine/FileFormat.h"

namespace cli {

namespace {

enum class Takes { Nothing, Value };

struct OptionInfo {
    char shortName;  // 0 when the option has only a long name
    const char* longName;
    Takes takes;
};

constexpr OptionInfo kOptions[] = {
    {'g', "grade", Takes::Value},       {'r', "replace", Takes::Nothing},
    {'R', "recursive", Takes::Nothing}, {0, "files-from", Takes::Value},
    {'0', "null", Takes::Nothing},      {'p', "ask-password", Takes::Nothing},
    {0, "password-file", Takes::Value}, {0, "log", Takes::Value},
    {'q', "quiet", Takes::Nothing},     {0, "json", Takes::Nothing},
    {'h', "help", Takes::Nothing},      {0, "version", Takes::Nothing},
};

// What only a command that writes results can use.
bool IsForWriting(const OptionInfo& option) {
    const std::string name = option.longName;
    return name == "grade" || name == "replace" || name == "log";
}

const OptionInfo* FindShort(char name) {
    for (const auto& option : kOptions) {
        if (option.shortName != 0 && option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

const OptionInfo* FindLong(const std::string& name) {
    for (const auto& option : kOptions) {
        if (name == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

std::string Display(const OptionInfo& option) {
    return std::string("--") + option.longName;
}

// Applies one recognised option.
Result<Done> Apply(const OptionInfo& option, const std::string& value, Options& options) {
    const std::string name = option.longName;
    if (name == "grade") {
        const auto grade = ParseGrade(value);
        if (!grade) {
            return UsageError{"invalid grade " + Quoted(value) +
                              " (expected a whole number from 1 to 20)"};
        }
        options.grade = *grade;
    } else if (name == "replace") {
        options.replace = true;
    } else if (name == "recursive") {
        options.recursive = true;
    } else if (name == "files-from") {
        if (value.empty()) {
            return UsageError{"option '--files-from' needs a file name"};
        }
        options.filesFrom = value;
    } else if (name == "null") {
        options.nullSeparated = true;
    } else if (name == "ask-password") {
        options.askPassword = true;
    } else if (name == "password-file") {
        if (value.empty()) {
            return UsageError{"option '--password-file' needs a file name"};
        }
        options.passwordFile = value;
    } else if (name == "log") {
        if (value.empty()) {
            return UsageError{"option '--log' needs a file name"};
        }
        options.logPath = value;
        options.logChosen = true;
    } else if (name == "quiet") {
        options.quiet = true;
    } else if (name == "json") {
        options.json = true;
    } else if (name == "help") {
        options.action = Action::Help;
    } else if (name == "version") {
        options.action = Action::Version;
    }
    return Done{};
}

}  // namespace

std::optional<int> ParseGrade(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Saturate: anything this large is out of range anyway.
        value = value > MAX_GRADE ? value : value * 10 + (c - '0');
    }
    if (value < MIN_GRADE || value > MAX_GRADE) {
        return std::nullopt;
    }
    return value;
}

Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    // The first option given that check has no use for.
    const OptionInfo* forWriting = nullptr;
    const auto applyOption = [&](const OptionInfo& option, const std::string& value) {
        if (forWriting == nullptr && IsForWriting(option)) {
            forWriting = &option;
        }
        return Apply(option, value, options);
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            const auto equals = arg.find('=');
            const std::string name =
                arg.substr(2, equals == std::string::npos ? arg.npos : equals - 2);
            const OptionInfo* option = FindLong(name);
            if (option == nullptr) {
                return UsageError{"unknown option " + Quoted("--" + name)};
            }
            std::string value;
            if (option->takes == Takes::Nothing) {
                if (equals != std::string::npos) {
                    return UsageError{"option '" + Display(*option) + "' takes no value"};
                }
            } else if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError{"option '" + Display(*option) + "' needs a value"};
            }
            if (auto applied = applyOption(*option, value); !applied) {
                return applied.Error();
            }
        } else {
            // A cluster of short options, such as "-rq" or "-g9".
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const OptionInfo* option = FindShort(arg[k]);
                if (option == nullptr) {
                    return UsageError{"unknown option " + Quoted(std::string("-") + arg[k])};
                }
                std::string value;
                if (option->takes == Takes::Value) {
                    if (k + 1 < arg.size()) {
                        value = arg.substr(k + 1);
                    } else if (i + 1 < args.size()) {
                        value = args[++i];
                    } else {
                        return UsageError{"option " + Quoted(std::string("-") + arg[k]) +
                                          " needs a value"};
                    }
                    k = arg.size();
                }
                if (auto applied = applyOption(*option, value); !applied) {
                    return applied.Error();
                }
            }
        }
        if (options.action != Action::Run) {
            return options;
        }
    }

    if (operands.empty()) {
        return UsageError{"no command given (expected 'encrypt', 'decrypt' or 'check')"};
    }
    if (operands.front() == "encrypt") {
        options.operation = BatchOperation::Encrypt;
    } else if (operands.front() == "decrypt") {
        options.operation = BatchOperation::Decrypt;
    } else if (operands.front() == "check") {
        // Its password is compared as decryption compares it.
        options.operation = BatchOperation::Decrypt;
        options.check = true;
    } else {
        return UsageError{"unknown command " + Quoted(operands.front()) +
                          " (expected 'encrypt', 'decrypt' or 'check')"};
    }
    if (options.check && forWriting != nullptr) {
        return UsageError{"option '" + Display(*forWriting) +
                          "' does not apply to 'check', which writes nothing"};
    }
    options.files.assign(operands.begin() + 1, operands.end());
    if (options.files.empty() && !options.filesFrom) {
        return UsageError{"no files given"};
    }
    if (options.nullSeparated && !options.filesFrom) {
        return UsageError{"option '-0' is for the list of '--files-from'"};
    }
    if (options.filesFrom == "-" && options.passwordFile == "-") {
        return UsageError{"the file list and the password cannot both come from standard input"};
    }
    if (options.askPassword && options.passwordFile) {
        return UsageError{"use either '--ask-password' or '--password-file', not both"};
    }
    return options;
}

}  // namespace cli
