/*
 * Puts the program's state under an absolute $XDG_STATE_HOME, else under ~/.local/state, and is
 * empty when no home folder is known.
 */
#include "platform/StateFolder.h"

#include <cstdlib>

#include "platform/linux/HomeFolder.h"

namespace platform {

std::string ProgramStateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::string(state) + "/quorvel";
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state/quorvel";
}

}  // namespace platform
