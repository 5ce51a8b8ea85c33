/*
 * Parses the argument list into Options without I/O. ReadArguments walks the arguments in order,
 * sending options through ReadLongOption or ReadShortOptions to Take and Apply, which fill a
 * Reading, and gathering the rest as operands. ParseOptions then takes the first operand as the
 * command and the others as files, and CheckCombination tests the rules between options. kOptions
 * is the one table both lookups search. The first error found comes back as a UsageError and ends
 * parsing.
 */
#include "cli/Options.h"

#include "cli/Printable.h"
#include "engine/FileFormat.h"
#include "platform/Translate.h"

namespace cli {

namespace {

using platform::FormatText;
using platform::TranslateUsage;

// Whether the option consumes a value, from the same argument or the next one.
enum class Argument { Nothing, Value };

struct OptionInfo {
    char ShortName;  // 0 when the option has only a long name
    const char* LongName;
    Argument Takes;
};

// Every long and short name here is unique, so the first match either lookup finds is the only
// one; entries live in static storage, so pointers to them stay valid.
constexpr OptionInfo kOptions[] = {
    {'g', "grade", Argument::Value},       {'r', "replace", Argument::Nothing},
    {'R', "recursive", Argument::Nothing}, {0, "files-from", Argument::Value},
    {'0', "null", Argument::Nothing},      {'p', "ask-password", Argument::Nothing},
    {0, "password-file", Argument::Value}, {0, "log", Argument::Value},
    {'q', "quiet", Argument::Nothing},     {0, "json", Argument::Nothing},
    {'h', "help", Argument::Nothing},      {0, "version", Argument::Nothing},
};

// What only a command that writes results can use.
bool IsForWriting(const OptionInfo& option) {
    const std::string name = option.LongName;
    return name == "grade" || name == "replace" || name == "log";
}

const OptionInfo* FindShort(char name) {
    for (const auto& option : kOptions) {
        // The zero test keeps a NUL byte in a cluster from matching the first long-only entry.
        if (option.ShortName != 0 && option.ShortName == name) {
            return &option;
        }
    }
    return nullptr;
}

const OptionInfo* FindLong(const std::string& name) {
    for (const auto& option : kOptions) {
        // Names must match exactly: "--rep" is an unknown option, not a short form of "--replace".
        if (name == option.LongName) {
            return &option;
        }
    }
    return nullptr;
}

std::string Display(const OptionInfo& option) {
    // Errors name the option by its long name, even when it was given by its short letter.
    return std::string("--") + option.LongName;
}

UsageError NeedsFileName(const OptionInfo& option) {
    return {FormatText(TranslateUsage("选项 '%s' 需要文件名"), {Display(option)})};
}

// Applies one recognised option.
Result<Done> Apply(const OptionInfo& option, const std::string& value, Options& options) {
    const std::string name = option.LongName;
    if (name == "grade") {
        // "0", "21", "abc" and "" all fail here and are reported quoted as given.
        const auto grade = ParseGrade(value);
        if (!grade) {
            return UsageError{FormatText(TranslateUsage("无效的等级 %s（应为 1 到 20 的整数）"),
                                         {Quoted(value)})};
        }
        options.Grade = *grade;
    } else if (name == "replace") {
        options.Replace = true;
    } else if (name == "recursive") {
        options.Recursive = true;
    } else if (name == "files-from") {
        // An empty value, as from "--files-from=", is refused rather than stored.
        if (value.empty()) {
            return NeedsFileName(option);
        }
        options.FilesFrom = value;
    } else if (name == "null") {
        options.NullSeparated = true;
    } else if (name == "ask-password") {
        options.AskPassword = true;
    } else if (name == "password-file") {
        if (value.empty()) {
            return NeedsFileName(option);
        }
        options.PasswordFile = value;
    } else if (name == "log") {
        if (value.empty()) {
            return NeedsFileName(option);
        }
        options.LogPath = value;
        // LogChosen tells a path given by the user from the default in LogPath.
        options.LogChosen = true;
    } else if (name == "quiet") {
        options.Quiet = true;
    } else if (name == "json") {
        options.Json = true;
    } else if (name == "help") {
        // Setting Action stops ReadArguments, so nothing after --help or --version is read.
        options.Action = Action::Help;
    } else if (name == "version") {
        options.Action = Action::Version;
    }
    return Done{};
}

// What reading the arguments gives: the options as given, the operands in order,
// and the first option given that check has no use for.
struct Reading {
    Options Given;
    std::vector<std::string> Operands;
    // Only the first such option is kept, so an error can name it.
    const OptionInfo* ForWriting = nullptr;
};

Result<Done> Take(const OptionInfo& option, const std::string& value, Reading& reading) {
    // A later writing option never replaces the one already recorded.
    if (reading.ForWriting == nullptr && IsForWriting(option)) {
        reading.ForWriting = &option;
    }
    return Apply(option, value, reading.Given);
}

// "--name", "--name=value" or "--name value"; `i` moves past a value taken from the
// next argument.
Result<Done> ReadLongOption(const std::vector<std::string>& args, std::size_t& i,
                            Reading& reading) {
    const std::string& arg = args[i];
    const auto equals = arg.find('=');
    // For "--grade=9", equals is 7, so the name is the five characters "grade" and the value is
    // "9". "--=x" gives an empty name, reported as the unknown option "--".
    const std::string name = arg.substr(2, equals == std::string::npos ? arg.npos : equals - 2);
    const OptionInfo* option = FindLong(name);
    if (option == nullptr) {
        return UsageError{FormatText(TranslateUsage("未知的选项 %s"), {Quoted("--" + name)})};
    }
    std::string value;
    if (option->Takes == Argument::Nothing) {
        // "--quiet=1" is refused: a flag never takes a value.
        if (equals != std::string::npos) {
            return UsageError{FormatText(TranslateUsage("选项 '%s' 不接受值"), {Display(*option)})};
        }
    } else if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--log -q" makes "-q" the log
        // path.
        value = args[++i];
    } else {
        return UsageError{
            FormatText(TranslateUsage("选项 %s 需要一个值"), {Quoted(Display(*option))})};
    }
    return Take(*option, value, reading);
}

// A cluster of short options, such as "-rq" or "-g9"; `i` moves past a value taken
// from the next argument.
Result<Done> ReadShortOptions(const std::vector<std::string>& args, std::size_t& i,
                              Reading& reading) {
    const std::string& arg = args[i];
    // k starts at 1 to skip the leading '-'.
    for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionInfo* option = FindShort(arg[k]);
        if (option == nullptr) {
            return UsageError{
                FormatText(TranslateUsage("未知的选项 %s"), {Quoted(std::string("-") + arg[k])})};
        }
        std::string value;
        if (option->Takes == Argument::Value) {
            if (k + 1 < arg.size()) {
                // The rest of the cluster is the value: in "-rg9", r is applied, then g takes "9".
                value = arg.substr(k + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError{FormatText(TranslateUsage("选项 %s 需要一个值"),
                                             {Quoted(std::string("-") + arg[k])})};
            }
            // Ends the cluster, since its remaining characters were the value.
            k = arg.size();
        }
        // The first option that fails stops the cluster; those before it are already applied.
        if (auto taken = Take(*option, value, reading); !taken) {
            return taken;
        }
    }
    return Done{};
}

// The arguments in order. --help and --version take effect where they appear: what
// follows them is not read.
Result<Reading> ReadArguments(const std::vector<std::string>& args) {
    Reading reading;
    bool optionsEnded = false;
    // The Action test ends the loop once --help or --version is applied, so "--help --bogus"
    // reports nothing.
    for (std::size_t i = 0; i < args.size() && reading.Given.Action == Action::Run; ++i) {
        const std::string& arg = args[i];
        // After "--", and for a lone "-" or any argument not starting with '-', the argument is an
        // operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            reading.Operands.push_back(arg);
        } else if (arg == "--") {
            // The "--" itself is neither an option nor an operand.
            optionsEnded = true;
        } else if (auto read = arg[1] == '-' ? ReadLongOption(args, i, reading)
                                             : ReadShortOptions(args, i, reading);
                   !read) {
            return read.Error();
        }
    }
    return reading;
}

// The command word: encrypt, decrypt or check.
Result<Done> ReadCommand(const std::string& word, Options& options) {
    // Only the first operand is tested as the command word; the rest become files.
    if (word == "encrypt") {
        options.Operation = BatchOperation::Encrypt;
    } else if (word == "decrypt") {
        options.Operation = BatchOperation::Decrypt;
    } else if (word == "check") {
        // Its password is compared as decryption compares it.
        options.Operation = BatchOperation::Decrypt;
        options.Check = true;
    } else {
        return UsageError{
            FormatText(TranslateUsage("未知的命令 %s（应为 'encrypt'、'decrypt' 或 'check'）"),
                       {Quoted(word)})};
    }
    return Done{};
}

// The rules between the options, and between them and the command.
Result<Done> CheckCombination(const Options& options, const OptionInfo* forWriting) {
    // check with --grade, --replace or --log is refused, naming the first of them given.
    if (options.Check && forWriting != nullptr) {
        return UsageError{FormatText(TranslateUsage("选项 '%s' 不适用于什么也不写的 'check'"),
                                     {Display(*forWriting)})};
    }
    // Either a file operand or a --files-from list must be present.
    if (options.Files.empty() && !options.FilesFrom) {
        return UsageError{TranslateUsage("没有给出文件")};
    }
    if (options.NullSeparated && !options.FilesFrom) {
        return UsageError{TranslateUsage("选项 '-0' 只用于 '--files-from' 的列表")};
    }
    // Both the list and the password cannot be read from standard input.
    if (options.FilesFrom == "-" && options.PasswordFile == "-") {
        return UsageError{TranslateUsage("文件列表和密码不能都来自标准输入")};
    }
    if (options.AskPassword && options.PasswordFile) {
        return UsageError{TranslateUsage("'--ask-password' 和 '--password-file' 只能使用其一")};
    }
    return Done{};
}

}  // namespace

std::optional<int> ParseGrade(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Once the value passes MAX_GRADE it stops growing, so a long digit string cannot overflow and
    // is then refused by the range test below; "09" reads as 9.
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
    auto reading = ReadArguments(args);
    if (!reading) {
        return reading.Error();
    }
    Options& options = reading->Given;
    // --help and --version need no command or files, so the later checks are skipped.
    if (options.Action != Action::Run) {
        return options;
    }
    if (reading->Operands.empty()) {
        return UsageError{TranslateUsage("没有给出命令（应为 'encrypt'、'decrypt' 或 'check'）")};
    }
    if (auto command = ReadCommand(reading->Operands.front(), options); !command) {
        return command.Error();
    }
    options.Files.assign(reading->Operands.begin() + 1, reading->Operands.end());
    // Runs after Files is filled, since its rules test whether any files were given.
    if (auto combined = CheckCombination(options, reading->ForWriting); !combined) {
        return combined.Error();
    }
    return options;
}

}  // namespace cli
