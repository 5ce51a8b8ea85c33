/*
 * Decides, from the raw arguments and the environment alone, what start-up does before any Qt
 * object exists. The command line is split off the program name, and its first word picks help,
 * version or the window. The environment is checked for a display that the chosen Qt platform can
 * use. Each display check takes the environment as a function, so a caller can pass
 * ProcessEnvironment or a fixed table. The other helpers only build message text: each one-line
 * refusal ends with the same pointer to the terminal tool.
 */
#include "ui/StartUp.h"

#include <cstdlib>
#include <string_view>

#include "platform/File.h"

namespace {

constexpr char kUseTheTool[] = "; use quorvel-cli to encrypt or decrypt from a terminal";

// Qt's xcb and wayland plugins need a desktop session; offscreen, vnc, eglfs and the
// like do not.
bool PlatformHasDisplay(std::string_view platform, const Environment& environment) {
    // Only the plugin name counts: for "xcb:foo" the options after the colon are cut off, and with
    // no colon find gives npos, so substr keeps the whole entry.
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb") {
        return !environment("DISPLAY").empty();
    }
    if (name.starts_with("wayland")) {
        return !environment("WAYLAND_DISPLAY").empty();
    }
    // Any other named plugin is taken to need no desktop session; an empty name, from a leading or
    // doubled ';', counts as no display.
    return !name.empty();
}

}  // namespace

std::vector<std::string> WindowCommandLine(int argc, const char* const* argv) {
    // Drops argv[0]; with argc of 0 or 1 the result is empty rather than a range whose end lies
    // before its start.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

WindowAction ActionOf(const std::vector<std::string>& commandLine) {
    if (commandLine.empty()) {
        return WindowAction::Open;
    }
    const std::string& first = commandLine.front();
    // Only the first word is examined, so "ENCRYPT --help" opens the window with a file named
    // --help.
    return first == "--help" || first == "-h" ? WindowAction::Help
           : first == "--version"             ? WindowAction::Version
                                              : WindowAction::Open;
}

const char kWindowHelp[] =
    R"(Usage: quorvel [ENCRYPT|DECRYPT FILE...]
  or:  quorvel --help | --version

Opens the Quorvel window, which encrypts and decrypts files in batches.

With ENCRYPT and files, the files are listed for encryption; with any other first
word (such as DECRYPT) and files, for decryption. A folder stands for the regular
files under it, sorted by name; links inside it are not followed. Nothing starts
by itself: press 开始 in the window. After the first word every argument is a
file, also one named --help.

Options (only in the first word's place):
  -h, --help     show this help and exit
      --version  show the version and exit

The window needs a display. Without one, quorvel-cli does the same work from a
terminal.

Examples:
  quorvel ENCRYPT report.doc photos/
  quorvel DECRYPT report_加密.doc
)";

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::optional<std::string> MissingDisplay(const Environment& environment) {
    const std::string platforms = environment("QT_QPA_PLATFORM");
    if (platforms.empty()) {
        if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) {
            return std::nullopt;
        }
        return std::string(
                   "quorvel: no display to open the window on (DISPLAY and "
                   "WAYLAND_DISPLAY are not set)") +
               kUseTheTool;
    }
    // Qt tries each of a list "wayland;xcb" in turn.
    std::string_view rest = platforms;
    // Example: "wayland;xcb" with only DISPLAY set fails the first entry, then rest becomes "xcb",
    // which passes.
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        if (PlatformHasDisplay(rest.substr(0, end), environment)) {
            return std::nullopt;
        }
        // npos means the last entry was just checked; otherwise end + 1 skips the semicolon.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return "quorvel: no display for the platform QT_QPA_PLATFORM names (" + platforms + ")" +
           kUseTheTool;
}

std::string DisplayDidNotStart() {
    return std::string("quorvel: the display could not be opened") + kUseTheTool;
}

QString TraceLogWarning(const std::string& path, int reason) {
    return QStringLiteral("无法打开跟踪日志文件 %1：%2。\n拒绝和失败的记录将不会写入日志。")
        .arg(QString::fromStdString(path), QString::fromStdString(platform::ErrorText(reason)));
}
