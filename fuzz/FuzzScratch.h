// A scratch directory for a fuzz target's files: on /dev/shm when there is one, so
// the job's fsync costs nothing, and removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::error_code error;
        const std::string base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/quorvel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } remover;
    return dir;
}

// Crashes, so libFuzzer keeps the input, when a property does not hold.
inline void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace fuzzing
