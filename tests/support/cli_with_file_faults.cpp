// quorvel-cli's own work with the file layer's playable seam, for the tests that
// plant a fault in the real program: with QUORVEL_TEST_FLUSH_LEFT_OUT set in its
// environment, no temporary file is ever flushed.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/Run.h"
#include "tests/support/FileFault.h"

int main(int argc, char** argv) {
    std::optional<testing_support::FlushLeftOutScope> flushLeftOut;
    if (std::getenv("QUORVEL_TEST_FLUSH_LEFT_OUT") != nullptr) {
        flushLeftOut.emplace();
    }
    return cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
