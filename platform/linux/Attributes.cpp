#include "platform/Attributes.h"

namespace platform {

bool is_marked_read_only(const std::string&) {
    return false;
}

int keep_attributes(const std::string&, const std::string&) {
    return 0;
}

}  // namespace platform
