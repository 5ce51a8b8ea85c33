// quorvel-cli: encrypts or decrypts files from the command line with the same
// batch loop, file job and trace log as the window.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliBatch.h"
#include "cli/FileList.h"
#include "cli/Options.h"
#include "cli/PasswordInput.h"
#include "cli/Printable.h"
#include "cli/ProgressDisplay.h"
#include "cli/Run.h"
#include "cli/Signals.h"
#include "cli/Terminal.h"
#include "log/Log.h"
#include "platform/Executable.h"
#include "platform/File.h"
#include "platform/VersionInfo.h"
#include "worker/F_oper.h"
#include "worker/FolderWalk.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr char kHelp[] =
    R"(Usage: quorvel-cli encrypt [options] FILE...
  or:  quorvel-cli decrypt [options] FILE...

Encrypts or decrypts each FILE in turn. The result goes beside the source with
"_加密" (encrypt) or "_解密" (decrypt) before the extension, e.g. report.doc gives
report_加密.doc, or in place of the source with --replace. The source is never
changed unless the result is complete.

Quorvel's protection is obfuscation, not strong cryptography: it keeps casual
eyes out, not a determined attacker.

Options:
  -g, --grade N          grade 1..20 used for encryption (default 9); decryption
                         reads the grade from the file
  -r, --replace          put the result in place of the source
  -R, --recursive        a FILE that is a folder stands for the regular files
                         under it, sorted by name; links inside it are not
                         followed (without -R a folder is refused)
      --files-from F     more FILEs, one a line, from file F ("-": standard
                         input), for lists too long for a command line
  -0, --null             the names in F each end in a NUL byte instead, as
                         find -print0 writes them
  -p, --ask-password     ask for the password on the terminal, without echo
                         (twice when encrypting)
      --password-file F  the password is the first line of file F ("-": standard
                         input); its line end is removed
      --log FILE         trace log (default "trace.log" in the current directory);
                         it must not be one of the FILEs
  -q, --quiet            no progress bars
  -h, --help             show this help and exit
      --version          show the version and exit
  --                     ends the options; later arguments are files

Without -p or --password-file no password is used. A password has at most 20
bytes in the GBK (CP936) encoding, e.g. 20 ASCII letters or 10 Chinese characters;
an empty one (or one of blanks only) is refused. Passwords are never accepted as
plain arguments, so they stay out of the shell history and the process list.

The result of a file never replaces a file of yours: an existing file under the
result's name is replaced only when it is an older result (a protected file when
encrypting; when decrypting, any file that is not one of the FILEs). Otherwise the
file is refused and the file in the way is named. A result keeps the source's
permission bits (setuid, setgid and sticky never) and, where it may, its owner
and group; in place of the source it always keeps them.

Output: one line per file on standard output, "FILE: RESULT ---耗时 N.NNN 秒";
RESULT is "完成" when the file was done. Control characters and backslashes in
names are shown escaped (\n, \t, \\, \xNN). Progress bars go to standard error
when it is a terminal.

Trace log: refusals and failures, each with the path and the reason, and also
one "The file message is error!" entry for every file encrypted: the check that
the file is not protected yet writes it, and it is no failure.

Stopping: SIGINT, SIGTERM or SIGHUP stop the file in progress at its next block
and leave its source as it was; once the result starts taking its final name
(the commit point) the file is finished and reported "完成".

Exit status: 0 all files done, 1 some file refused or failed (or standard output
could not be written), 2 usage error, 128+N (130 for SIGINT, 143 for SIGTERM)
when signal N left a file stopped or files not started.

Examples:
  quorvel-cli encrypt -g 12 -p notes.txt photo.jpg
  quorvel-cli encrypt -R --replace -p Documents/
  find . -name '*_加密*' -print0 | quorvel-cli decrypt -p -0 --files-from -
  printf '%s\n' 'my secret' | quorvel-cli decrypt --password-file - notes_加密.txt
)";

int UsageFailure(const cli::UsageError& error) {
    std::fprintf(stderr, "quorvel-cli: %s\n", error.message.c_str());
    if (error.suggestHelp) {
        std::fputs("Try 'quorvel-cli --help'.\n", stderr);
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
    std::fprintf(stderr, "quorvel-cli: can't write to standard output: %s\n",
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

// The FILEs, then those of --files-from, with -R's folders standing for the files
// under them. Folders that cannot be read are reported here and counted.
std::optional<cli::UsageError> CollectFiles(cli::Options& options, std::vector<std::string>& files,
                                            std::size_t& unreadableFolders) {
    files = std::move(options.files);
    if (options.filesFrom) {
        const char separator = options.nullSeparated ? '\0' : '\n';
        if (auto error = cli::ReadNameList(*options.filesFrom, separator, files)) {
            return cli::UsageError{*error, false};
        }
    }
    unreadableFolders = 0;
    if (options.recursive) {
        auto expanded = ExpandFolders(std::move(files));
        files = std::move(expanded.Files);
        for (const auto& folder : expanded.Unreadable) {
            std::fprintf(stderr, "quorvel-cli: can't read the folder %s: %s\n",
                         cli::Quoted(folder.Path).c_str(),
                         platform::ErrorText(folder.Error).c_str());
        }
        unreadableFolders = expanded.Unreadable.size();
    }
    return std::nullopt;
}

// 0 for what is not a regular file that can be read.
std::vector<std::int64_t> SizesOf(const std::vector<std::string>& files) {
    std::vector<std::int64_t> sizes;
    for (const auto& path : files) {
        platform::File file;
        platform::FileStatus status;
        const bool known = file.OpenForReading(path) == 0 && file.Status(status) == 0;
        sizes.push_back(known ? status.size : 0);
    }
    return sizes;
}

}  // namespace

int cli::Run(const std::vector<std::string>& args) {
    std::setlocale(LC_ALL, "");

    auto parsed = cli::ParseOptions(args);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        return UsageFailure(*error);
    }
    auto& options = std::get<cli::Options>(parsed);
    if (options.action == cli::Action::Help) {
        std::fputs(kHelp, stdout);
        return FinishOutput(kExitDone);
    }
    if (options.action == cli::Action::Version) {
        // Read from the executable's own version record, as the about window does.
        const platform::VersionInfo info{platform::own_executable_path()};
        std::printf("quorvel-cli %s\n", info.StringValue("FileVersion").c_str());
        return FinishOutput(kExitDone);
    }
    std::vector<std::string> files;
    std::size_t unreadableFolders = 0;
    if (const auto error = CollectFiles(options, files, unreadableFolders)) {
        return UsageFailure(*error);
    }
    if (files.empty()) {
        std::fputs("quorvel-cli: no files to process\n", stderr);
        return FinishOutput(unreadableFolders == 0 ? kExitDone : kExitFailed);
    }
    // The default log among the files is refused by the job itself, as that one file.
    if (options.logChosen && LogIsAnInput(options.logPath, files)) {
        return UsageFailure(
            {"the log file " + cli::Quoted(options.logPath) + " is one of the FILEs", false});
    }
    const bool encrypting = options.operation == cli::Operation::Encrypt;

    cli::InstallStopHandlers(false);

    BatchSettings settings;
    settings.Grade = options.grade;
    settings.Replace = options.replace;
    if (options.passwordFile || options.askPassword) {
        auto input = options.passwordFile ? cli::ReadPasswordFile(*options.passwordFile)
                                          : cli::AskPassword(encrypting);
        if (input.interrupted) {
            return StoppedBySignal();
        }
        if (!input.password) {
            return UsageFailure({input.error, false});
        }
        if (const auto error = cli::CheckPassword(*input.password)) {
            return UsageFailure({*error, false});
        }
        settings.UsePassword = true;
        settings.Password = std::move(*input.password);
    }

    // Opened only now, so a usage error leaves no file behind.
    std::string logError;
    const bool logOpen = TraceLog.Open(options.logPath, logError);
    if (!logOpen) {
        std::fprintf(stderr, "quorvel-cli: warning: %s; refusals will not be logged\n",
                     logError.c_str());
    }

    std::unique_ptr<cli::ProgressDisplay> progress;
    if (!options.quiet && cli::PrepareProgressTerminal(STDERR_FILENO)) {
        progress = std::make_unique<cli::ProgressDisplay>(STDERR_FILENO, files, SizesOf(files),
                                                          !encrypting);
    }
    const std::size_t total = files.size();
    cli::CliBatch batch(std::move(files),
                        encrypting ? BatchOperation::Encrypt : BatchOperation::Decrypt,
                        std::move(settings), stdout, progress.get());
    RunBatch(batch, cli::StopFlag());
    progress.reset();

    const std::size_t notStarted = total - batch.FinishedCount();
    // A signal that came after the last file's commit point left nothing undone.
    if (cli::ReceivedSignal() != 0 && (notStarted > 0 || batch.StoppedCount() > 0)) {
        std::fprintf(stderr, "quorvel-cli: stopped by a signal; %zu of %zu files not started\n",
                     notStarted, total);
        return FinishOutput(StoppedBySignal(), batch.OutputError());
    }
    if (batch.DoneCount() != total) {
        std::fprintf(stderr, "quorvel-cli: %zu of %zu files not done%s%s%s\n",
                     total - batch.DoneCount(), total, logOpen ? "; the trace log '" : "",
                     logOpen ? options.logPath.c_str() : "", logOpen ? "' has the details" : "");
        return FinishOutput(kExitFailed, batch.OutputError());
    }
    if (unreadableFolders > 0) {
        std::fprintf(stderr,
                     "quorvel-cli: %zu folders could not be read; their files were left out\n",
                     unreadableFolders);
        return FinishOutput(kExitFailed, batch.OutputError());
    }
    return FinishOutput(kExitDone, batch.OutputError());
}
