// Kept alone in its file so that a test program's own definition replaces it at link time.
#include "platform/FileFault.h"

namespace platform {

int FileFault(FileCall, std::size_t&) {
    return 0;
}

}  // namespace platform
