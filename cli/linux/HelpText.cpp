/*
 * Gives the help text in its Linux form, through the shared formatter.
 */
#include "cli/HelpText.h"

namespace cli {

std::string HelpText() {
    return HelpText(HelpSystem::Linux);
}

}  // namespace cli
