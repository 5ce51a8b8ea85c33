/*
 * Starts a program with posix_spawn and passes on the parent's environment. Its standard output
 * goes to /dev/null, and its standard error to errors, which is made or emptied.
 */
#include "tests/support/QuietChild.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace testing_support {

pid_t StartQuietly(std::vector<std::string> args, const std::string& errors) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = -1;
    // argv[0] is taken as a path, and PATH is not searched.
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

}  // namespace testing_support
