#include "windowlogic/HelpCall.h"

#include "platform/Path.h"
#include "platform/Translate.h"

// Joined with the system's own separator: a Windows viewer shows the path it is given.
HelpCall HelpCallFor(const std::string& programDirectory) {
    const platform::Language language = platform::CurrentLanguage();
    const char* file =
        language == platform::Language::Chinese || language == platform::Language::Original
            ? kHelpFile
        : language == platform::Language::TraditionalChinese ? kTraditionalHelpFile
                                                             : kEnglishHelpFile;
    return {platform::ChildPath(programDirectory, file), "1", programDirectory};
}
