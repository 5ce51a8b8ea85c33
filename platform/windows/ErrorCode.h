// Windows error codes as the errno values the shared code tests and explains.
#pragma once

namespace platform {

// The errno value closest to GetLastError()'s code; EIO for codes without one.
int LastErrorAsErrno();

}  // namespace platform
