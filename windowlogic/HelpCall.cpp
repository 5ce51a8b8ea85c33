#include "windowlogic/HelpCall.h"

#include "platform/Path.h"
#include "platform/Translate.h"

// Joined with the system's own separator: a Windows viewer shows the path it is given.
HelpCall HelpCallFor(const std::string& programDirectory) {
    const char* file =
        platform::CurrentLanguage() == platform::Language::English ? kEnglishHelpFile : kHelpFile;
    return {platform::ChildPath(programDirectory, file), "1", programDirectory};
}
