// Starting a helper program from a test without its output in the test's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Starts the program `args[0]` with `args`, its standard output discarded and its
// standard error written into the file `errors`; its process id, or -1.
pid_t StartQuietly(std::vector<std::string> args, const std::string& errors);

}  // namespace testing_support
