// The never-failing seam, an object of its own so that a test program can link another.
#include "platform/FileFault.h"

namespace platform {

int FileFault(FileCall, std::size_t&) {
    return 0;
}

}  // namespace platform
