/*
 * Reports no file as read-only and keeps no attributes, returning 0.
 */
#include "platform/Attributes.h"

namespace platform {

bool IsMarkedReadOnly(const std::string&) {
    return false;
}

int KeepAttributes(const std::string&, const std::string&) {
    return 0;
}

}  // namespace platform
