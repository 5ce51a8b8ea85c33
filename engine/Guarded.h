// Every allocation of a file's job (buffers, names, texts) may fail under a memory
// limit; it fails that file alone, as a full disk does.
#pragma once

#include <new>

namespace file_job {

// Runs `body`; a failed allocation inside it ends in `outOfMemory()` instead.
template <typename Body, typename OutOfMemory>
bool Guarded(Body body, OutOfMemory outOfMemory) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace file_job
