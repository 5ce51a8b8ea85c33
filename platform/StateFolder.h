// The per-user folder where the program keeps what it writes for its user, away
// from the folders the user works in.
#pragma once

#include <string>

namespace platform {

// $XDG_STATE_HOME/quorvel (~/.local/state/quorvel when unset or relative) on
// Linux, %LOCALAPPDATA%\Quorvel on Windows; empty when the system names none.
// The folder itself may not exist yet.
std::string ProgramStateFolder();

}  // namespace platform
