// The terminal the progress bars are drawn on.
#pragma once

namespace cli {

// True when `fd` is a terminal that understands the cursor movements the bars use
// (on Windows a console, switched to virtual-terminal processing here).
bool PrepareProgressTerminal(int fd);

// Columns of the terminal on `fd`; 80 when unknown.
int TerminalWidth(int fd);

}  // namespace cli
