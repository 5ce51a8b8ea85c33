#include "windowlogic/WindowCommandLine.h"

#include "platform/Translate.h"

std::vector<std::string> WindowCommandLine(int argc, const char* const* argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

WindowAction ActionOf(const std::vector<std::string>& commandLine) {
    if (commandLine.empty()) {
        return WindowAction::Open;
    }
    const std::string& first = commandLine.front();
    return first == "--help" || first == "-h" ? WindowAction::Help
           : first == "--version"             ? WindowAction::Version
           : first == "--check"               ? WindowAction::Check
                                              : WindowAction::Open;
}

const char* const kWindowHelp = platform::EnglishText(
    R"(Usage: quorvel [ENCRYPT|DECRYPT FILE...]
  or:  quorvel --check FILE...
  or:  quorvel --help | --version

Opens the Quorvel window, which encrypts and decrypts files in batches.

With ENCRYPT and files, the files are listed for encryption; with any other first
word (such as DECRYPT) and files, for decryption. A folder stands for the regular
files under it, sorted by name; links inside it are not followed. Nothing starts
by itself: press 开始 (Start) in the window. After the first word every argument
is a file, also one named --help.

The window speaks the desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG;
on Windows the display language): Chinese for zh*, English for any other, the
program's own Chinese in the C locale. 辅助功能 > 语言 (Tools > Language) chooses
another, at once and for the next start.

Options (only in the first word's place):
      --check    show in a message, without the window, whether each FILE is a
                 protected file, its grade and whether it has a password, as
                 quorvel-cli check does; nothing is written
  -h, --help     show this help and exit
      --version  show the version and exit

The window needs a display. Without one, quorvel-cli does the same work from a
terminal.

Examples:
  quorvel ENCRYPT report.doc photos/
  quorvel DECRYPT report_加密.doc
  quorvel --check report_加密.doc
)");

BatchOperation CommandLineOperation(const std::string& firstWord) {
    return firstWord == "ENCRYPT" ? BatchOperation::Encrypt : BatchOperation::Decrypt;
}
