// Text for the user on standard output and standard error.
#pragma once

#include <cstdio>
#include <string_view>

namespace cli {

// Writes `text` to descriptor `fd` at once. A Windows console takes it as UTF-16
// (WriteConsoleW), whatever its code page; files and pipes get the UTF-8 bytes,
// on Windows with its "\r\n" line ends and, when the program has a console, in
// that console's output code page, as cmd's own tools write (type and find read
// it so), a character the code page lacks written \uXXXX. Returns 0 or an errno
// value.
int WriteText(int fd, std::string_view text);

// Standard output stays UTF-8 wherever it goes (--json, a format for programs).
void KeepStandardOutputUtf8();

// The same for a stream, flushed first so what it holds comes before.
int WriteText(std::FILE* stream, std::string_view text);

// WriteText of a printf format.
int PrintText(std::FILE* stream, const char* format, ...);

}  // namespace cli
