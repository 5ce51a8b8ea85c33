// Where a language's compiled catalog comes from: on Linux the installed .mo
// file, on Windows a resource of the executable.
#pragma once

#include <optional>
#include <string>

#include "platform/Language.h"

namespace platform {

// The catalog's bytes; nothing when the program carries none for `language`.
std::optional<std::string> CatalogBytes(Language language);

}  // namespace platform
