// What the system lets the process hold: open files, room on the disk.
#pragma once

#include <cstddef>

namespace platform {

// Raises the process's own (soft) limit of open descriptors to the most the system
// allows it, as long-running tools do: a shell's default would fail large batches
// that the system could carry. Call once at start-up.
void RaiseDescriptorLimit();

// How many more descriptors the process may open now.
std::size_t FreeDescriptorCount();

// True for a failure that freeing disk space or descriptors may cure: a full disk
// or quota, too many open files.
bool IsLackOfRoom(int error);

}  // namespace platform
