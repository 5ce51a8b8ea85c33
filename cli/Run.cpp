// quorvel-cli: encrypts or decrypts files from the command line with the same
// batch loop, file job and trace log as the window.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/CheckFiles.h"
#include "cli/CliBatch.h"
#include "cli/FileList.h"
#include "cli/HelpText.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/PasswordInput.h"
#include "cli/Printable.h"
#include "cli/ProgressDisplay.h"
#include "cli/Run.h"
#include "cli/Signals.h"
#include "cli/Terminal.h"
#include "log/Log.h"
#include "platform/Executable.h"
#include "platform/File.h"
#include "platform/Limits.h"
#include "platform/Translate.h"
#include "platform/VersionInfo.h"
#include "worker/BatchLoop.h"
#include "worker/FolderWalk.h"
#include "worker/GroupedBatch.h"

namespace {

using platform::TranslateUsage;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int UsageFailure(const cli::UsageError& error) {
    cli::PrintText(stderr, "quorvel-cli: %s\n", error.Message.c_str());
    if (error.SuggestHelp) {
        cli::WriteText(stderr, TranslateUsage("请尝试执行 'quorvel-cli --help'。\n"));
    }
    return kExitUsage;
}

int StoppedBySignal() {
    return 128 + cli::ReceivedSignal();
}

// Results nobody can read are a failure: the write error is reported and the
// exit status says so.
int FinishOutput(int code, int earlierError = 0) {
    int error = earlierError;
    if (std::fflush(stdout) != 0 && error == 0) {
        error = errno;
    }
    if (std::ferror(stdout) != 0 && error == 0) {
        error = EIO;
    }
    if (std::fclose(stdout) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0) {
        return code;
    }
    cli::PrintText(stderr, TranslateUsage("quorvel-cli: 无法写入标准输出：%s\n"),
                   platform::ErrorText(error).c_str());
    return code == kExitDone ? kExitFailed : code;
}

// A chosen log that is one of the files would be written into while it is encrypted.
bool LogIsAnInput(const std::string& logPath, const std::vector<std::string>& files) {
    const auto log = platform::IdentityOf(logPath);
    if (!log) {
        return false;
    }
    for (const auto& file : files) {
        if (platform::IdentityOf(file) == log) {
            return true;
        }
    }
    return false;
}

// The list file is the command's input, as the trace log is its record: never an
// item, however a folder or the list itself names it.
void LeaveOut(const std::optional<platform::FileId>& listFile, std::vector<std::string>& files) {
    if (listFile) {
        std::erase_if(
            files, [&](const std::string& file) { return platform::IdentityOf(file) == listFile; });
    }
}

struct CollectedFiles {
    std::vector<std::string> Files;
    std::size_t UnreadableFolders = 0;
};

// The FILEs, then those of --files-from, with -R's folders standing for the files
// under them. Folders that cannot be read are reported here and counted.
cli::Result<CollectedFiles> CollectFiles(cli::Options& options) {
    CollectedFiles collected;
    collected.Files = std::move(options.Files);
    if (options.FilesFrom) {
        const char separator = options.NullSeparated ? '\0' : '\n';
        auto listed = cli::ReadNameList(*options.FilesFrom, separator);
        if (!listed) {
            return listed.Error();
        }
        collected.Files.insert(collected.Files.end(), std::make_move_iterator(listed->begin()),
                               std::make_move_iterator(listed->end()));
    }
    if (options.Recursive) {
        auto expanded = ExpandFolders(std::move(collected.Files));
        collected.Files = std::move(expanded.Files);
        for (const auto& folder : expanded.Unreadable) {
            cli::PrintText(stderr, TranslateUsage("quorvel-cli: 无法读取文件夹 %s：%s\n"),
                           cli::Quoted(folder.Path).c_str(),
                           platform::ErrorText(folder.Error).c_str());
        }
        collected.UnreadableFolders = expanded.Unreadable.size();
    }
    if (options.FilesFrom && *options.FilesFrom != "-") {
        LeaveOut(platform::IdentityOf(*options.FilesFrom), collected.Files);
    }
    return collected;
}

// 0 for what is not a regular file that can be read.
std::vector<std::int64_t> SizesOf(const std::vector<std::string>& files) {
    std::vector<std::int64_t> sizes;
    for (const auto& path : files) {
        platform::File file;
        platform::FileStatus status;
        const bool known = file.OpenForReading(path) == 0 && file.Status(status) == 0;
        sizes.push_back(known ? status.Size : 0);
    }
    return sizes;
}

// The check command, once the files and the password are known: nothing is
// written, not even the trace log.
int RunCheck(const std::vector<std::string>& files, const BatchSettings& settings, bool json,
             std::size_t unreadableFolders) {
    std::optional<CheckedPassword> password;
    if (settings.UsePassword) {
        password.emplace();
        password->Fault = HeaderPassword(platform::TextOf(settings.Password), password->Bytes);
    }
    cli::InstallStopHandlers(false);
    const cli::CheckOutcome outcome =
        cli::CheckFiles(files, password ? &*password : nullptr, json, stdout, cli::StopFlag());
    if (cli::ReceivedSignal() != 0 && outcome.Checked < files.size()) {
        cli::PrintText(stderr,
                       TranslateUsage("quorvel-cli: 被信号停止；%zu 个文件未检查（共 %zu 个）\n"),
                       files.size() - outcome.Checked, files.size());
        return FinishOutput(StoppedBySignal(), outcome.OutputError);
    }
    if (outcome.Opening != files.size()) {
        cli::PrintText(
            stderr,
            password ? TranslateUsage(
                           "quorvel-cli: %zu 个文件不是该密码能打开的受保护文件（共 %zu 个）\n")
                     : TranslateUsage("quorvel-cli: %zu 个文件不是受保护文件（共 %zu 个）\n"),
            files.size() - outcome.Opening, files.size());
        return FinishOutput(kExitFailed, outcome.OutputError);
    }
    if (unreadableFolders > 0) {
        cli::PrintText(stderr,
                       TranslateUsage("quorvel-cli: %zu 个文件夹无法读取；其中的文件被略过\n"),
                       unreadableFolders);
        return FinishOutput(kExitFailed, outcome.OutputError);
    }
    return FinishOutput(kExitDone, outcome.OutputError);
}

}  // namespace

int cli::Run(const std::vector<std::string>& args) {
    // Before any file is opened: a closed standard output must fail as one, not
    // become the trace log.
    platform::ReserveStandardDescriptors();
    // A large batch holds many files open at once while it commits them together.
    platform::RaiseDescriptorLimit();
    std::setlocale(LC_ALL, "");
    // Results in the user's language; the C locale keeps the program's own texts.
    platform::UseLanguage(platform::SystemLanguage());

    auto parsed = cli::ParseOptions(args);
    if (!parsed) {
        return UsageFailure(parsed.Error());
    }
    auto& options = *parsed;
    if (options.Json) {
        cli::KeepStandardOutputUtf8();
    }
    if (options.Action == cli::Action::Help) {
        return FinishOutput(kExitDone, cli::WriteText(stdout, cli::HelpText()));
    }
    if (options.Action == cli::Action::Version) {
        // Read from the executable's own version record, as the about window does.
        const platform::VersionInfo info{platform::OwnExecutablePath()};
        return FinishOutput(
            kExitDone,
            cli::WriteText(stdout, "quorvel-cli " + info.StringValue("FileVersion") + "\n"));
    }
    // Until the batch starts, a stop signal ends every wait (a FIFO's writer, a
    // password) at once.
    cli::InstallStopHandlers(true);
    auto collected = CollectFiles(options);
    if (cli::ReceivedSignal() != 0) {
        return StoppedBySignal();
    }
    if (!collected) {
        return UsageFailure(collected.Error());
    }
    std::vector<std::string> files = std::move(collected->Files);
    const std::size_t unreadableFolders = collected->UnreadableFolders;
    if (files.empty()) {
        cli::WriteText(stderr, TranslateUsage("quorvel-cli: 没有要处理的文件\n"));
        return FinishOutput(unreadableFolders == 0 ? kExitDone : kExitFailed);
    }
    // The default log among the files is refused by the job itself, as that one file.
    if (options.LogChosen && LogIsAnInput(options.LogPath, files)) {
        return UsageFailure({platform::FormatText(TranslateUsage("日志文件 %s 是要处理的文件之一"),
                                                  {cli::Quoted(options.LogPath)}),
                             false});
    }
    const bool encrypting = options.Operation == BatchOperation::Encrypt;

    BatchSettings settings;
    settings.Grade = options.Grade;
    settings.Replace = options.Replace;
    if (options.PasswordFile || options.AskPassword) {
        auto input = options.PasswordFile ? cli::ReadPasswordFile(*options.PasswordFile)
                                          : cli::AskPassword(encrypting);
        if (!input) {
            return input.Error().Interrupted ? StoppedBySignal() : UsageFailure(input.Error());
        }
        if (const auto checked = cli::CheckPassword(*input); !checked) {
            return UsageFailure(checked.Error());
        }
        settings.UsePassword = true;
        settings.Password = std::make_shared<const platform::Secret>(std::move(*input));
    }
    if (options.Check) {
        return RunCheck(files, settings, options.Json, unreadableFolders);
    }
    cli::InstallStopHandlers(false);

    // Opened only now, so a usage error leaves no file behind.
    std::string logError;
    const bool logOpen = TraceLog.Open(options.LogPath, logError);
    if (!logOpen) {
        cli::PrintText(stderr, TranslateUsage("quorvel-cli: 警告：%s；拒绝将不会记入日志\n"),
                       logError.c_str());
    }

    std::unique_ptr<cli::ProgressDisplay> progress;
    // JSON is read by a script, which has no use for bars.
    if (!options.Quiet && !options.Json && cli::PrepareProgressTerminal(STDERR_FILENO)) {
        progress = std::make_unique<cli::ProgressDisplay>(STDERR_FILENO, files, SizesOf(files),
                                                          !encrypting);
    }
    const std::size_t total = files.size();
    cli::CliBatch batch(std::move(files), options.Operation, std::move(settings), stdout,
                        progress.get(), options.Json);
    // Each file's job turns a failed allocation into that file's failure; one the
    // batch loop itself cannot recover from ends the batch here, its temporary files
    // removed.
    bool outOfMemory = false;
    try {
        RunGroupedBatch(batch, cli::StopFlag());
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    progress.reset();
    batch.ReportNotStarted();
    if (outOfMemory) {
        cli::PrintText(
            stderr, TranslateUsage("quorvel-cli: 批处理停止：%s；%zu 个文件未完成（共 %zu 个）\n"),
            platform::ErrorText(ENOMEM).c_str(), total - batch.DoneCount(), total);
        return FinishOutput(kExitFailed, batch.OutputError());
    }

    const std::size_t notStarted = total - batch.FinishedCount();
    // A signal that came after the last file's commit point left nothing undone.
    if (cli::ReceivedSignal() != 0 && (notStarted > 0 || batch.StoppedCount() > 0)) {
        cli::PrintText(stderr,
                       TranslateUsage("quorvel-cli: 被信号停止；%zu 个文件未开始（共 %zu 个）\n"),
                       notStarted, total);
        return FinishOutput(StoppedBySignal(), batch.OutputError());
    }
    if (batch.DoneCount() != total) {
        if (logOpen) {
            cli::PrintText(
                stderr,
                TranslateUsage("quorvel-cli: %zu 个文件未完成（共 %zu 个）；详情见跟踪日志 '%s'\n"),
                total - batch.DoneCount(), total, options.LogPath.c_str());
        } else {
            cli::PrintText(stderr, TranslateUsage("quorvel-cli: %zu 个文件未完成（共 %zu 个）\n"),
                           total - batch.DoneCount(), total);
        }
        return FinishOutput(kExitFailed, batch.OutputError());
    }
    if (unreadableFolders > 0) {
        cli::PrintText(stderr,
                       TranslateUsage("quorvel-cli: %zu 个文件夹无法读取；其中的文件被略过\n"),
                       unreadableFolders);
        return FinishOutput(kExitFailed, batch.OutputError());
    }
    return FinishOutput(kExitDone, batch.OutputError());
}
