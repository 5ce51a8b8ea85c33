// The window's command line: the operation word and the files, exactly as given.
#pragma once

#include <string>
#include <vector>

#include "worker/BatchLoop.h"

// The arguments after the program's name. Qt takes nothing from them: its
// settings come from its environment variables.
std::vector<std::string> WindowCommandLine(int argc, const char* const* argv);

// --help or --version in the operation word's place asks for text, not the window,
// and --check for the check of the files after it in a message; after the
// operation word every argument is a file, one named --help too.
enum class WindowAction { Open, Help, Version, Check };
WindowAction ActionOf(const std::vector<std::string>& commandLine);
// What `quorvel --help` prints, an English original.
extern const char* const kWindowHelp;

// The operation of the files listed after the first word: encrypt for exactly
// "ENCRYPT", decrypt for any other word.
BatchOperation CommandLineOperation(const std::string& firstWord);
