/*
 * Starts each chunk's write-back at once and waits only on bytes more than lag behind.
 */
#include "engine/WriteBackPacing.h"

WriteBackPacer::WriteBackPacer(platform::File& file, std::uint64_t start, std::uint64_t lag)
    : file_(file), written_(start), settled_(0), lag_(lag) {}

int WriteBackPacer::Written(std::size_t count, bool last) {
    if (const int error = last ? 0 : file_.StartWriteBack(written_, count); error != 0) {
        return error;
    }
    written_ += count;
    // With lag 100, settled 0 and 150 written, bytes 0 to 50 are waited on and settled becomes 50.
    if (written_ - settled_ > lag_) {
        const std::uint64_t upTo = written_ - lag_;
        if (const int error = file_.SettleWriteBack(settled_, upTo - settled_); error != 0) {
            return error;
        }
        settled_ = upTo;
    }
    return 0;
}
