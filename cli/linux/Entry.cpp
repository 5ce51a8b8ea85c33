/*
 * Passes every argument but the program's name to cli::Run and exits with its result.
 */
#include "cli/Run.h"

int main(int argc, char** argv) {
    return cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
