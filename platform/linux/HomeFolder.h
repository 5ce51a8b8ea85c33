// The user's home folder, where the per-user folders of the desktop's standards live.
#pragma once

#include <string>

namespace platform {

// $HOME when it is absolute, else the password database's; empty when neither knows.
std::string HomeFolder();

}  // namespace platform
