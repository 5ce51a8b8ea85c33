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

// How a run ends, as --help's "Exit status" lists it.
enum class Outcome { AllDone, SomeFailed, UsageError, Stopped };

int ExitStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::AllDone:
            return 0;
        case Outcome::SomeFailed:
            return 1;
        case Outcome::UsageError:
            return 2;
        case Outcome::Stopped:
            return 128 + cli::ReceivedSignal();
    }
    return 1;
}

int UsageFailure(const cli::UsageError& error) {
    cli::PrintText(stderr, "quorvel-cli: %s\n", error.Message.c_str());
    if (error.SuggestHelp) {
        cli::WriteText(stderr, TranslateUsage("请尝试执行 'quorvel-cli --help'。\n"));
    }
    return ExitStatus(Outcome::UsageError);
}

// Results nobody can read are a failure: the write error is reported and the
// exit status says so.
int FinishOutput(Outcome outcome, int earlierError = 0) {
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
    if (error != 0) {
        cli::PrintText(stderr, TranslateUsage("quorvel-cli: 无法写入标准输出：%s\n"),
                       platform::ErrorText(error).c_str());
        if (outcome == Outcome::AllDone) {
            outcome = Outcome::SomeFailed;
        }
    }
    return ExitStatus(outcome);
}

void ReportUnreadableFolders(std::size_t count) {
    cli::PrintText(stderr, TranslateUsage("quorvel-cli: %zu 个文件夹无法读取；其中的文件被略过\n"),
                   count);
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
        return FinishOutput(Outcome::Stopped, outcome.OutputError);
    }
    if (outcome.Opening != files.size()) {
        cli::PrintText(
            stderr,
            password ? TranslateUsage(
                           "quorvel-cli: %zu 个文件不是该密码能打开的受保护文件（共 %zu 个）\n")
                     : TranslateUsage("quorvel-cli: %zu 个文件不是受保护文件（共 %zu 个）\n"),
            files.size() - outcome.Opening, files.size());
        return FinishOutput(Outcome::SomeFailed, outcome.OutputError);
    }
    if (unreadableFolders > 0) {
        ReportUnreadableFolders(unreadableFolders);
        return FinishOutput(Outcome::SomeFailed, outcome.OutputError);
    }
    return FinishOutput(Outcome::AllDone, outcome.OutputError);
}

// Before anything else: the descriptors, the limits and the user's language.
void PrepareProcess() {
    // Before any file is opened: a closed standard output must fail as one, not
    // become the trace log.
    platform::ReserveStandardDescriptors();
    // A large batch holds many files open at once while it commits them together.
    platform::RaiseDescriptorLimit();
    std::setlocale(LC_ALL, "");
    // Results in the user's language; the C locale keeps the program's own texts.
    platform::UseLanguage(platform::SystemLanguage());
}

// --help and --version.
int ShowInformation(cli::Action action) {
    if (action == cli::Action::Help) {
        return FinishOutput(Outcome::AllDone, cli::WriteText(stdout, cli::HelpText()));
    }
    // Read from the executable's own version record, as the about window does.
    const platform::VersionInfo info{platform::OwnExecutablePath()};
    return FinishOutput(
        Outcome::AllDone,
        cli::WriteText(stdout, "quorvel-cli " + info.StringValue("FileVersion") + "\n"));
}

// The password phase: the settings every file is processed with, the password read
// from its file or asked for and checked.
cli::Result<BatchSettings> ReadSettings(const cli::Options& options) {
    BatchSettings settings;
    settings.Grade = options.Grade;
    settings.Replace = options.Replace;
    if (!options.PasswordFile && !options.AskPassword) {
        return settings;
    }
    auto input = options.PasswordFile
                     ? cli::ReadPasswordFile(*options.PasswordFile)
                     : cli::AskPassword(options.Operation == BatchOperation::Encrypt);
    if (!input) {
        return input.Error();
    }
    if (const auto checked = cli::CheckPassword(*input); !checked) {
        return checked.Error();
    }
    settings.UsePassword = true;
    settings.Password = std::make_shared<const platform::Secret>(std::move(*input));
    return settings;
}

// What the batch came to, told on standard error.
Outcome BatchOutcome(const cli::CliBatch& batch, std::size_t total, bool logOpen,
                     const std::string& logPath, std::size_t unreadableFolders) {
    const std::size_t notStarted = total - batch.FinishedCount();
    // A signal that came after the last file's commit point left nothing undone.
    if (cli::ReceivedSignal() != 0 && (notStarted > 0 || batch.StoppedCount() > 0)) {
        cli::PrintText(stderr,
                       TranslateUsage("quorvel-cli: 被信号停止；%zu 个文件未开始（共 %zu 个）\n"),
                       notStarted, total);
        return Outcome::Stopped;
    }
    if (batch.DoneCount() != total) {
        if (logOpen) {
            cli::PrintText(
                stderr,
                TranslateUsage("quorvel-cli: %zu 个文件未完成（共 %zu 个）；详情见跟踪日志 '%s'\n"),
                total - batch.DoneCount(), total, logPath.c_str());
        } else {
            cli::PrintText(stderr, TranslateUsage("quorvel-cli: %zu 个文件未完成（共 %zu 个）\n"),
                           total - batch.DoneCount(), total);
        }
        return Outcome::SomeFailed;
    }
    if (unreadableFolders > 0) {
        ReportUnreadableFolders(unreadableFolders);
        return Outcome::SomeFailed;
    }
    return Outcome::AllDone;
}

// Encrypts or decrypts the files, with the trace log and the progress bars.
int RunFiles(const cli::Options& options, std::vector<std::string> files, BatchSettings settings,
             std::size_t unreadableFolders) {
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
        progress = std::make_unique<cli::ProgressDisplay>(
            STDERR_FILENO, files, SizesOf(files), options.Operation == BatchOperation::Decrypt);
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
        return FinishOutput(Outcome::SomeFailed, batch.OutputError());
    }
    return FinishOutput(BatchOutcome(batch, total, logOpen, options.LogPath, unreadableFolders),
                        batch.OutputError());
}

}  // namespace

int cli::Run(const std::vector<std::string>& args) {
    PrepareProcess();
    auto parsed = cli::ParseOptions(args);
    if (!parsed) {
        return UsageFailure(parsed.Error());
    }
    auto& options = *parsed;
    if (options.Json) {
        cli::KeepStandardOutputUtf8();
    }
    if (options.Action != cli::Action::Run) {
        return ShowInformation(options.Action);
    }
    // Until the batch starts, a stop signal ends every wait (a FIFO's writer, a
    // password) at once.
    cli::InstallStopHandlers(true);
    auto collected = CollectFiles(options);
    if (cli::ReceivedSignal() != 0) {
        return ExitStatus(Outcome::Stopped);
    }
    if (!collected) {
        return UsageFailure(collected.Error());
    }
    if (collected->Files.empty()) {
        cli::WriteText(stderr, TranslateUsage("quorvel-cli: 没有要处理的文件\n"));
        return FinishOutput(collected->UnreadableFolders == 0 ? Outcome::AllDone
                                                              : Outcome::SomeFailed);
    }
    // The default log among the files is refused by the job itself, as that one file.
    if (options.LogChosen && LogIsAnInput(options.LogPath, collected->Files)) {
        return UsageFailure({platform::FormatText(TranslateUsage("日志文件 %s 是要处理的文件之一"),
                                                  {cli::Quoted(options.LogPath)}),
                             false});
    }
    auto settings = ReadSettings(options);
    if (!settings) {
        // A stop signal, or the user's mistake.
        return settings.Error().Interrupted ? ExitStatus(Outcome::Stopped)
                                            : UsageFailure(settings.Error());
    }
    if (options.Check) {
        return RunCheck(collected->Files, *settings, options.Json, collected->UnreadableFolders);
    }
    return RunFiles(options, std::move(collected->Files), std::move(*settings),
                    collected->UnreadableFolders);
}
