/*
 * Hands cli::Main every argument after the program's name, as strings.
 */
#include "cli/Main.h"

int main(int argc, char** argv) {
    return cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
