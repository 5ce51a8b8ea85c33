// quorvel-cli's work, after the system's entry point has turned the arguments
// into UTF-8.
#pragma once

#include <string>
#include <vector>

namespace cli {

// `args` excludes the program name; returns the exit status.
int Run(const std::vector<std::string>& args);

}  // namespace cli
