#include "windowlogic/HelpCall.h"

#include "platform/Path.h"

// Joined with the system's own separator: a Windows viewer shows the path it is given.
HelpCall HelpCallFor(const std::string& programDirectory) {
    return {platform::ChildPath(programDirectory, kHelpFile), "1", programDirectory};
}
