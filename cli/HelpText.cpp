#include "cli/HelpText.h"

#include "platform/Translate.h"

namespace cli {

namespace {

using platform::EnglishText;
using platform::TranslateEnglish;

// The passages each system words its own way, as twins.
struct Passages {
    const char* Recursive;
    const char* NullSeparated;
    const char* AskPassword;
    const char* Wildcards;
    const char* PasswordPrivacy;
    const char* ResultKeeps;
    const char* NamesShown;
    const char* Stopping;
    const char* StoppedStatus;
    const char* Examples;
    const char* Language;
};

constexpr Passages kLinux = {
    EnglishText(R"(  -R, --recursive        a FILE that is a folder stands for the regular files
                         under it, sorted by name; links inside it are not
                         followed and trash folders are passed over (without
                         -R a folder is refused)
)"),
    EnglishText(R"(  -0, --null             the names in F each end in a NUL byte instead, as
                         find -print0 writes them
)"),
    EnglishText(R"(  -p, --ask-password     ask for the password on the terminal, without echo
                         (twice when encrypting)
)"),
    "",
    EnglishText(R"(Passwords are never accepted as plain arguments, so they stay out of the shell
history and the process list. A password file or list may be UTF-8, or UTF-16
with a byte-order mark, with LF or CRLF line ends.
)"),
    EnglishText(R"(A result keeps the source's permission bits (setuid, setgid and sticky never)
and, where it may, its owner and group; in place of the source it always keeps
them.
)"),
    EnglishText(R"(Control characters (C1 ones too), bytes
that are not UTF-8 and backslashes in names are shown escaped (\n, \t, \\,
\xNN), here and in the trace log. Progress bars go to standard error when it is
a terminal. The file standard output is written to is never processed.
)"),
    EnglishText(R"(Stopping: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and every other signal that
would end the program stop the file in progress and leave its source as it was,
as they do for the files of its group whose results have not yet taken their
final names; once a result starts taking its final name (the commit point) its
file is finished and reported "完成". A wait for a password or for the writer of
a pipe or FIFO ends at once. A file size limit (ulimit -f) fails only the file
that reaches it.
)"),
    EnglishText(R"(128+N (130 for SIGINT, 143 for SIGTERM)
when signal N left a file stopped or files not started.
)"),
    R"(  quorvel-cli encrypt -g 12 -p notes.txt photo.jpg
  quorvel-cli encrypt -R --replace -p Documents/
  find . -name '*_加密*' -print0 | quorvel-cli decrypt -p -0 --files-from -
  printf '%s\n' 'my secret' | quorvel-cli decrypt --password-file - notes_加密.txt
  quorvel-cli check -R -p Documents/
  quorvel-cli decrypt --json --password-file pw.txt *_加密* > results.json
)",
    EnglishText(R"(Language: this help, the messages, results and check lines follow the user's
language, read as gettext reads it: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG.
Chinese for zh*, English for any other language; in the C or POSIX locale
(LANG=C) the program's own texts: this help and the messages in English, results
and check lines in the Chinese shown above. The suffixes of result names, the
words of the trace log (its dates follow the locale), the commands, options,
exit statuses and --json's result codes are the same in every language, and
times and rates always have a decimal point.
)"),
};

constexpr Passages kWindows = {
    EnglishText(R"(  -R, --recursive        a FILE that is a folder stands for the regular files
                         under it, sorted by name; links and junctions inside
                         it are not followed and $Recycle.Bin is passed over
                         (without -R a folder is refused)
)"),
    EnglishText(R"(  -0, --null             the names in F each end in a NUL byte instead
)"),
    EnglishText(R"(  -p, --ask-password     ask for the password on the console, without echo
                         (twice when encrypting)
)"),
    EnglishText(R"(
A FILE with the wildcards * or ? in its last name stands for the names that
match it, sorted, as Windows programs expand them (*.txt, report?.doc); one that
matches nothing is taken as it is, and one in double quotes is never expanded.
)"),
    EnglishText(R"(Passwords are never accepted as plain arguments, so they stay out of the command
history and the task list. A password file or list may be UTF-8, UTF-16
("Unicode" in Notepad) or in the system's ANSI code page (GBK on a Chinese
Windows), with CRLF or LF line ends.
)"),
    EnglishText(R"(A result keeps the source's read-only, hidden and archive attributes. A file
marked read-only (attrib +r) is never changed: --replace refuses it, and so does
a result whose name a read-only file holds.
)"),
    EnglishText(R"(Control characters in names are shown
escaped (\n, \t, \xNN); the backslash separates folders and shows as it is.
Progress bars go to standard error when it is a console. Sent to a file or a
pipe (> out.txt, | find), the lines are written in the console's code page, as
cmd's own tools write them, so type and find read them; a character the code
page lacks is written \uXXXX. --json, and a run without a console, write UTF-8.
)"),
    EnglishText(R"(Stopping: Ctrl+C or Ctrl+Break stops the file in progress and leaves its source
as it was, as it does for the files of its group whose results have not yet
taken their final names; closing the console window, signing out or shutting
down does the same in the seconds Windows allows. Once a result starts taking
its final name (the commit point) its file is finished and reported "完成".
)"),
    EnglishText(R"(130 after Ctrl+C, 149 after Ctrl+Break,
143 when the console was closed, each only when a file was stopped or files were
not started.
)"),
    R"(  quorvel-cli encrypt -g 12 -p notes.txt photo.jpg *.xlsx
  quorvel-cli encrypt -R --replace -p "%USERPROFILE%\Documents"
  dir /b /s *_加密* > list.txt
  quorvel-cli decrypt -p --files-from list.txt
  quorvel-cli decrypt --password-file "%USERPROFILE%\pw.txt" D:\notes_加密.txt
  quorvel-cli check -p D:\*_加密*
  quorvel-cli decrypt --json --password-file pw.txt *_加密* > results.json
)",
    EnglishText(R"(Language: this help, the messages, results and check lines follow the Windows
display language: Chinese when it is Chinese, English for any other. The
suffixes of result names, the trace log, the commands, options, exit statuses
and --json's result codes are the same in every language, and times and rates
always have a decimal point.
)"),
};

}  // namespace

std::string HelpText(HelpSystem system) {
    const Passages& own = system == HelpSystem::Windows ? kWindows : kLinux;
    std::string text = TranslateEnglish(R"(Usage: quorvel-cli encrypt [options] FILE...
  or:  quorvel-cli decrypt [options] FILE...
  or:  quorvel-cli check [options] FILE...

Encrypts or decrypts each FILE in turn. The result goes beside the source with
"_加密" (encrypt) or "_解密" (decrypt) before the extension, e.g. report.doc
gives report_加密.doc, or in place of the source with --replace. The source is
never changed unless the result is complete.

check reads the header (the first 34 bytes) of each FILE and tells whether it is
a protected file, its grade, whether it has a password and, with a password
given, whether it is the right one; a damaged header is named as such. It
writes nothing: no result, no temporary file, no trace log. The rest of a file
cannot be checked, as the format stores no length or checksum.
)");
    text += platform::Translate(own.Wildcards);
    text += TranslateEnglish(R"(
Quorvel's protection is obfuscation, not strong cryptography: it keeps casual
eyes out, not a determined attacker.

Options:
  -g, --grade N          grade 1..20 used for encryption (default 9); decryption
                         reads the grade from the file
  -r, --replace          put the result in place of the source (not for check)
)");
    text += platform::Translate(own.Recursive);
    text += TranslateEnglish(
        R"(      --files-from F     more FILEs, one a line, from file F ("-": standard
                         input), for lists too long for a command line; F
                         itself is never one of them, even under -R
)");
    text += platform::Translate(own.NullSeparated);
    text += platform::Translate(own.AskPassword);
    text += TranslateEnglish(
        R"(      --password-file F  the password is the first line of file F ("-": standard
                         input); its line end is removed
      --log FILE         trace log (default "trace.log" in the current
                         directory); it must not be one of the FILEs; check
                         writes none
  -q, --quiet            no progress bars
      --json             one JSON object per file on standard output instead of
                         the result lines, and no progress bars; its fields and
                         result codes are described under JSON OUTPUT in the
                         manual page quorvel-cli(1) and in the help file
  -h, --help             show this help and exit
      --version          show the version and exit
  --                     ends the options; later arguments are files

Without -p or --password-file no password is used. A password has at most 20
bytes in the GBK (CP936) encoding, e.g. 20 ASCII letters or 10 Chinese
characters; an empty one (or one of blanks only) is refused.
)");
    text += platform::Translate(own.PasswordPrivacy);
    text += TranslateEnglish(R"(
The result of a file never replaces a file of yours: an existing file under the
result's name gives way only when it is an older result (a protected file when
encrypting; when decrypting, any file that is not one of the FILEs), and even
then it is moved to the desktop's trash (on Windows the Recycle Bin) first, or
kept when it holds exactly the new result. Otherwise, or where no trash can take
it, the file is refused and the file in the way is named. A source another
program has locked is refused as in use.
)");
    text += platform::Translate(own.ResultKeeps);
    text += TranslateEnglish(R"(
Output: one line per file on standard output, in list order, "FILE: RESULT
---耗时 N.NNN 秒"; RESULT is "完成" when the file was done, followed by
",原有的目标文件 P 已移到回收站" when the older file P went to the trash (in
English "FILE: RESULT ---took N.NNN s", "Done"; see Language below).
Files are finished in groups (up to 4096 files or 16 MiB, fewer when few files
may be open) that are flushed to disk together, so a line comes when its group
is in place. A file that fails for a full disk or too many open files is tried
once more on its own after its group. )");
    text += platform::Translate(own.NamesShown);
    text += TranslateEnglish(R"(check writes "FILE: 受保护文件 · 等级 9 · 有密码 · 密码正确" (or
"· 无密码", "· 密码错误"), or what the file is instead: "不是受保护文件",
"空文件,不是受保护文件", "文件头已损坏 · ..." (cut short, signature, grade or
password flag), "文件不存在", "是文件夹,不是文件", "无法读取文件: REASON".

Trace log: refusals and failures, each with the path and the reason, and also
one "The file message is error!" entry for every file encrypted: the check that
the file is not protected yet writes it, and it is no failure.

)");
    text += platform::Translate(own.Language);
    text += "\n";
    text += platform::Translate(own.Stopping);
    text += TranslateEnglish(R"(
Exit status: 0 all files done (check: every FILE is a protected file, and the
password given opens it), 1 some file refused or failed (check: some FILE is not
a protected file or the password is wrong; or standard output could not be
written), 2 usage error, )");
    text += platform::Translate(own.StoppedStatus);
    text += TranslateEnglish("\nExamples:\n");
    text += own.Examples;
    return text;
}

}  // namespace cli
