// The fault tests' definition of the file layer's seam, linked in place of
// platform/NoFileFault.cpp.
#include "tests/support/FileFault.h"

#include <mutex>
#include <optional>
#include <utility>

namespace {

// One armed failure. For a Read, afterBytes is counted against bytesRead; for every other call it
// is counted against bytesWritten.
struct Fault {
    platform::FileCall call;
    std::size_t afterBytes;
    int error;
};

// Jobs may run on worker threads.
std::mutex mutex;
// At most one fault is armed at a time. Both byte counters go back to zero whenever a
// FileFaultScope is built.
std::optional<Fault> armed;
std::size_t bytesRead = 0;
std::size_t bytesWritten = 0;

struct Step {
    platform::FileCall call;
    std::function<void()> action;
};
// At most one pending step. FileFault clears it at the first matching call, so its action runs
// only once.
std::optional<Step> step;
bool flushLeftOut = false;

}  // namespace

namespace testing_support {

FileFaultScope::FileFaultScope(platform::FileCall call, std::size_t afterBytes, int error) {
    const std::lock_guard lock(mutex);
    armed = Fault{call, afterBytes, error};
    bytesRead = 0;
    bytesWritten = 0;
}

FileFaultScope::~FileFaultScope() {
    const std::lock_guard lock(mutex);
    armed.reset();
}

FileStepScope::FileStepScope(platform::FileCall call, std::function<void()> action) {
    const std::lock_guard lock(mutex);
    step = Step{call, std::move(action)};
}

FileStepScope::~FileStepScope() {
    const std::lock_guard lock(mutex);
    step.reset();
}

FlushLeftOutScope::FlushLeftOutScope() {
    const std::lock_guard lock(mutex);
    flushLeftOut = true;
}

FlushLeftOutScope::~FlushLeftOutScope() {
    const std::lock_guard lock(mutex);
    flushLeftOut = false;
}

}  // namespace testing_support

namespace platform {

int FileFault(FileCall call, std::size_t& size) {
    std::function<void()> action;
    {
        const std::lock_guard lock(mutex);
        // The action is moved out under the lock, so a second thread asking about the same call
        // finds no step.
        if (step && step->call == call) {
            action = std::move(step->action);
            step.reset();
        }
    }
    // Outside the lock: the action may use the file layer itself.
    if (action) {
        action();
    }
    const std::lock_guard lock(mutex);
    // The sync goes ahead with size 0 and reports success unless a fault also applies.
    if (flushLeftOut && call == FileCall::Sync) {
        size = 0;
    }
    if (!armed) {
        return 0;
    }
    // For calls other than Read and Write, the mark is checked against bytes written. For example,
    // Sync armed with afterBytes 0 fails at once.
    if (call != FileCall::Read && call != FileCall::Write) {
        return call == armed->call && bytesWritten >= armed->afterBytes ? armed->error : 0;
    }
    // Bytes are counted for every read or write, even when the armed fault is for the other call.
    std::size_t& moved = call == FileCall::Read ? bytesRead : bytesWritten;
    // Worked example: with afterBytes 100, 60 already moved and a write of 50, left is 40. The
    // write fails, size is cut to 40, and moved reaches 100. A later write then gets left 0 and
    // fails with size 0.
    const std::size_t left = armed->afterBytes > moved ? armed->afterBytes - moved : 0;
    const bool fails = call == armed->call && size > left;
    if (fails) {
        size = left;
    }
    moved += size;
    return fails ? armed->error : 0;
}

}  // namespace platform
