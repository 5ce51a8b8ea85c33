/*
 * Gives the help text in its Windows form, through the shared formatter.
 */
#include "cli/HelpText.h"

namespace cli {

std::string HelpText() {
    return HelpText(HelpSystem::Windows);
}

}  // namespace cli
