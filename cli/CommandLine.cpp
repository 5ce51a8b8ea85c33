/*
 * Splits a raw Windows command line by hand, moving one position `at` through it. The program's
 * name is skipped first with simpler rules, then each argument is read, counting a run of
 * backslashes before deciding what it means. Quoted is set whenever a quote is consumed, so even
 * an empty "" yields an argument marked quoted.
 */
#include "cli/CommandLine.h"

namespace cli {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<Argument> SplitCommandLine(std::string_view line) {
    std::size_t at = 0;
    // The program's name: quotes group, backslashes are plain.
    for (bool inQuotes = false; at < line.size() && (inQuotes || !IsBlank(line[at])); ++at) {
        if (line[at] == '"') {
            inQuotes = !inQuotes;
        }
    }
    std::vector<Argument> arguments;
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at >= line.size()) {
            return arguments;
        }
        Argument argument;
        bool inQuotes = false;
        while (at < line.size() && (inQuotes || !IsBlank(line[at]))) {
            // Worked example: a\\\"b has three backslashes before the quote. 3 / 2 gives one
            // backslash, and the odd count makes the quote literal, so the result is a\"b.
            std::size_t slashes = 0;
            while (at < line.size() && line[at] == '\\') {
                ++slashes;
                ++at;
            }
            if (at < line.size() && line[at] == '"') {
                argument.Text.append(slashes / 2, '\\');
                argument.Quoted = true;
                if (slashes % 2 == 1) {
                    argument.Text += '"';
                } else if (inQuotes && at + 1 < line.size() && line[at + 1] == '"') {
                    argument.Text += '"';
                    ++at;
                } else {
                    inQuotes = !inQuotes;
                }
                ++at;
            } else {
                // Backslashes not followed by a quote are kept as they are, including a run at the
                // very end of the line.
                argument.Text.append(slashes, '\\');
                // A blank outside quotes is not consumed here; it ends the argument on the next
                // test.
                if (at < line.size() && (inQuotes || !IsBlank(line[at]))) {
                    argument.Text += line[at];
                    ++at;
                }
            }
        }
        arguments.push_back(std::move(argument));
    }
}

}  // namespace cli
