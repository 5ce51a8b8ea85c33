// What start-up settles before Qt runs: the window's own command line, whether
// there is a display to show the window on, and the warning for a trace log
// that did not open.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The operation word and the files, exactly as given. Qt takes nothing from the
// command line: its settings come from its environment variables.
std::vector<std::string> WindowCommandLine(int argc, const char* const* argv);

// --help or --version in the operation word's place asks for text, not the window;
// after the operation word every argument is a file, one named --help too.
enum class WindowAction { Open, Help, Version };
WindowAction ActionOf(const std::vector<std::string>& commandLine);
// What `quorvel --help` prints.
extern const char kWindowHelp[];

// The value of an environment variable, empty when it is not set.
using Environment = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The one line to print when the window has no display to go to; nothing when it has.
std::optional<std::string> MissingDisplay(const Environment& environment);
// Said when Qt's platform plugin fails to start although a display seemed to be there.
std::string DisplayDidNotStart();

// The window's warning that the trace log `path` could not be opened, with the
// system's reason for the error number `reason`.
QString TraceLogWarning(const std::string& path, int reason);
