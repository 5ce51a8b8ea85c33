// The window's language: the program's own texts from its catalog, and Qt's own
// texts (dialog buttons, the file chooser, the system's error words) from Qt's
// installed translations while it is not English.
#pragma once

#include "platform/Language.h"

// From now on, in every window at once (each gets a LanguageChange event). False
// when Qt's translations for it are not installed; Qt's texts then stay English.
bool UseWindowLanguage(platform::Language language);
