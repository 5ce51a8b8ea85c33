// Where the windows keep their trace log. A window is often started in a folder
// the user never chose (an Explorer verb, a file manager's action), so the log
// appears only with its first entry; where the current folder cannot take it, it
// goes to the user's own folder for the program instead, and no warning blocks
// the window.
#pragma once

#include <string>

#include "log/Log.h"

// "trace.log" in the current folder, else in `stateFolder` (none when empty).
void PlaceWindowTraceLog(const std::string& stateFolder);
