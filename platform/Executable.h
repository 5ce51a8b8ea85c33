// Where the running program's own executable lives.
#pragma once

#include <string>

namespace platform {

// Absolute path of the running executable; empty if unknown.
std::string OwnExecutablePath();

// Directory of that executable; empty if unknown.
std::string OwnExecutableDirectory();

}  // namespace platform
