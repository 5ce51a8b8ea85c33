// quorvel-cli check: each file's header read and reported, one line (or JSON
// object) a file in list order; nothing is written, not even the trace log.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/HeadCheck.h"

namespace cli {

struct CheckOutcome {
    std::size_t Checked = 0;
    // Protected files that the password given (if any) opens.
    std::size_t Opening = 0;
    // The first error writing to `out` (an errno value), 0 when none.
    int OutputError = 0;
};

// Checks `files` until the end or until `stop` is raised; `password` is null
// when none was given. With `json`, files a stop kept from being checked get a
// "not_started" object each.
CheckOutcome CheckFiles(const std::vector<std::string>& files, const CheckedPassword* password,
                        bool json, std::FILE* out, const std::atomic<bool>& stop);

}  // namespace cli
