// The terminal the progress bars are drawn on.
#pragma once

namespace cli {

// True when `fd` is a terminal the bars can be drawn on (on Windows a console,
// switched to virtual-terminal processing here where it has it).
bool PrepareProgressTerminal(int fd);

// True when the terminal PrepareProgressTerminal prepared moves the cursor on
// escape sequences; a Windows console without virtual-terminal processing takes
// only carriage returns.
bool TerminalMovesCursor(int fd);

// Columns of the terminal on `fd` a line may fill without wrapping; 80 when unknown.
int TerminalWidth(int fd);

}  // namespace cli
