/*
 * Picks Chinese for any Chinese variant of the user's interface language, otherwise English.
 */
#include <windows.h>

#include "platform/Language.h"

namespace platform {

Language SystemLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                     : Language::English;
}

}  // namespace platform
