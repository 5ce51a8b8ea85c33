// The fixture of the tests that fault the real quorvel-cli: a fresh work
// directory per case, its trace log, and a plain and a protected file of 3 MiB.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

class ReliabilityTest : public CliTest {
  protected:
    void FreshWork() {
        std::filesystem::remove_all(work_);
        std::filesystem::create_directory(work_);
    }
    std::string Log() const { return ReadFileBytes(Work("trace.log")); }
};

// Made on first use, not at the start of every test process.
inline const std::string& Plain() {
    static const std::string bytes = PatternBytes(3 << 20);
    return bytes;
}

inline const std::string& Protected() {
    static const std::string bytes = ProtectedBytes(HeadText("07", '0', ""), Plain(), 7);
    return bytes;
}

}  // namespace testing_support
