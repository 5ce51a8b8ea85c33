#include "cli/Options.h"

#include "cli/Printable.h"
#include "engine/FileFormat.h"
#include "platform/Translate.h"

namespace cli {

namespace {

using platform::FormatText;
using platform::TranslateUsage;

enum class Argument { Nothing, Value };

struct OptionInfo {
    char ShortName;  // 0 when the option has only a long name
    const char* LongName;
    Argument Takes;
};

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
        if (option.ShortName != 0 && option.ShortName == name) {
            return &option;
        }
    }
    return nullptr;
}

const OptionInfo* FindLong(const std::string& name) {
    for (const auto& option : kOptions) {
        if (name == option.LongName) {
            return &option;
        }
    }
    return nullptr;
}

std::string Display(const OptionInfo& option) {
    return std::string("--") + option.LongName;
}

UsageError NeedsFileName(const OptionInfo& option) {
    return {FormatText(TranslateUsage("选项 '%s' 需要文件名"), {Display(option)})};
}

// Applies one recognised option.
Result<Done> Apply(const OptionInfo& option, const std::string& value, Options& options) {
    const std::string name = option.LongName;
    if (name == "grade") {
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
        options.LogChosen = true;
    } else if (name == "quiet") {
        options.Quiet = true;
    } else if (name == "json") {
        options.Json = true;
    } else if (name == "help") {
        options.Action = Action::Help;
    } else if (name == "version") {
        options.Action = Action::Version;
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
                return UsageError{
                    FormatText(TranslateUsage("未知的选项 %s"), {Quoted("--" + name)})};
            }
            std::string value;
            if (option->Takes == Argument::Nothing) {
                if (equals != std::string::npos) {
                    return UsageError{
                        FormatText(TranslateUsage("选项 '%s' 不接受值"), {Display(*option)})};
                }
            } else if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError{
                    FormatText(TranslateUsage("选项 %s 需要一个值"), {Quoted(Display(*option))})};
            }
            if (auto applied = applyOption(*option, value); !applied) {
                return applied.Error();
            }
        } else {
            // A cluster of short options, such as "-rq" or "-g9".
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const OptionInfo* option = FindShort(arg[k]);
                if (option == nullptr) {
                    return UsageError{FormatText(TranslateUsage("未知的选项 %s"),
                                                 {Quoted(std::string("-") + arg[k])})};
                }
                std::string value;
                if (option->Takes == Argument::Value) {
                    if (k + 1 < arg.size()) {
                        value = arg.substr(k + 1);
                    } else if (i + 1 < args.size()) {
                        value = args[++i];
                    } else {
                        return UsageError{FormatText(TranslateUsage("选项 %s 需要一个值"),
                                                     {Quoted(std::string("-") + arg[k])})};
                    }
                    k = arg.size();
                }
                if (auto applied = applyOption(*option, value); !applied) {
                    return applied.Error();
                }
            }
        }
        if (options.Action != Action::Run) {
            return options;
        }
    }

    if (operands.empty()) {
        return UsageError{TranslateUsage("没有给出命令（应为 'encrypt'、'decrypt' 或 'check'）")};
    }
    if (operands.front() == "encrypt") {
        options.Operation = BatchOperation::Encrypt;
    } else if (operands.front() == "decrypt") {
        options.Operation = BatchOperation::Decrypt;
    } else if (operands.front() == "check") {
        // Its password is compared as decryption compares it.
        options.Operation = BatchOperation::Decrypt;
        options.Check = true;
    } else {
        return UsageError{
            FormatText(TranslateUsage("未知的命令 %s（应为 'encrypt'、'decrypt' 或 'check'）"),
                       {Quoted(operands.front())})};
    }
    if (options.Check && forWriting != nullptr) {
        return UsageError{FormatText(TranslateUsage("选项 '%s' 不适用于什么也不写的 'check'"),
                                     {Display(*forWriting)})};
    }
    options.Files.assign(operands.begin() + 1, operands.end());
    if (options.Files.empty() && !options.FilesFrom) {
        return UsageError{TranslateUsage("没有给出文件")};
    }
    if (options.NullSeparated && !options.FilesFrom) {
        return UsageError{TranslateUsage("选项 '-0' 只用于 '--files-from' 的列表")};
    }
    if (options.FilesFrom == "-" && options.PasswordFile == "-") {
        return UsageError{TranslateUsage("文件列表和密码不能都来自标准输入")};
    }
    if (options.AskPassword && options.PasswordFile) {
        return UsageError{TranslateUsage("'--ask-password' 和 '--password-file' 只能使用其一")};
    }
    return options;
}

}  // namespace cli
