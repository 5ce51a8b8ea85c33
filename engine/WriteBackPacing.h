// Keeps the disk writing a result while the next chunks are read: each chunk's
// write-back starts as soon as it is written, and only chunks well behind are
// waited for (and leave the page cache), so reading and writing overlap and the
// dirty pages stay few, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/File.h"

class WriteBackPacer {
  public:
    // `file` is written on from `start`; the disk may still be writing the last
    // `lag` bytes while the next chunk is read.
    WriteBackPacer(platform::File& file, std::uint64_t start, std::uint64_t lag);

    // After `count` more bytes were written at the end; `last` when none follow,
    // whose sync comes at once. 0 or an errno value.
    int Written(std::size_t count, bool last);
    // The file's bytes so far.
    std::uint64_t Total() const { return written_; }

  private:
    platform::File& file_;
    std::uint64_t written_;
    std::uint64_t settled_;
    std::uint64_t lag_;
};
