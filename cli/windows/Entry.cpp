#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/Run.h"
#include "cli/windows/Wildcards.h"
#include "platform/windows/Utf16.h"

// The arguments come as UTF-16, whatever the system's ANSI code page is. The raw
// command line, not argv: on Windows the program expands "*" and "?" itself, and
// must see which arguments were quoted.
int wmain(int, wchar_t**) {
    const auto args =
        cli::ExpandWildcards(cli::SplitCommandLine(platform::Narrow(GetCommandLineW())));
    // A password read from standard input keeps its bytes, "\r\n" included.
    _setmode(_fileno(stdin), _O_BINARY);
    return cli::Run(args);
}
