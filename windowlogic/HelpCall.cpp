#include "windowlogic/HelpCall.h"

#include "platform/Path.h"

HelpCall HelpCallFor(const std::string& programDirectory) {
    std::string file = programDirectory;
    if (!file.empty() && !platform::IsPathSeparator(file.back())) {
        file += '/';
    }
    file += kHelpFile;
    return {file, "1", programDirectory};
}
