#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/Run.h"
#include "platform/windows/Utf16.h"

// The arguments come as UTF-16, whatever the system's ANSI code page is.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(platform::Narrow(argv[i]));
    }
    // The program writes UTF-8; a console shows it as such, and gets its own code
    // page back afterwards.
    const UINT consolePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    // A password read from standard input keeps its bytes, "\r\n" included.
    _setmode(_fileno(stdin), _O_BINARY);
    const int status = cli::Run(args);
    if (consolePage != 0) {
        SetConsoleOutputCP(consolePage);
    }
    return status;
}
