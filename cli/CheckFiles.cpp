/*
 * Runs the check command. Each listed file's header is read by CheckHead, timed, counted, and
 * reported on `out` in list order, either as a result line or as a JSON object. The stop flag is
 * polled before each file; files reached after a stop are not checked, and only JSON mode still
 * writes an object for them. Write failures never end the loop; only the first errno is kept for
 * the caller.
 */
#include "cli/CheckFiles.h"

#include "cli/CliBatch.h"
#include "cli/Output.h"
#include "cli/ResultCodes.h"
#include "platform/Clock.h"

namespace cli {

namespace {

// Grade and has_password are null unless the header shows a protected file; password_matches is
// passed through unchanged.
std::string JsonLine(const std::string& path, const HeadCheck& check, double seconds) {
    const bool known = check.Protected();
    return ResultObject(path, std::nullopt, CheckCode(check), CheckSummary(check), seconds)
        .Number("grade", known ? std::optional<int>(check.Grade) : std::nullopt)
        .Bool("has_password", known ? std::optional<bool>(check.HasPassword) : std::nullopt)
        .Bool("password_matches", check.PasswordMatches)
        .Line();
}

}  // namespace

CheckOutcome CheckFiles(const std::vector<std::string>& files, const CheckedPassword* password,
                        bool json, std::FILE* out, const std::atomic<bool>& stop) {
    CheckOutcome outcome;
    const auto write = [&](const std::string& line) {
        // Only the first failing write's errno is kept; later failures leave it unchanged.
        if (const int error = WriteText(out, line); error != 0 && outcome.OutputError == 0) {
            outcome.OutputError = error;
        }
    };
    for (const std::string& path : files) {
        if (stop.load()) {
            if (json) {
                write(NotStartedObject(path).Line());
            }
            continue;
        }
        const double start = platform::MonotonicSeconds();
        const HeadCheck check = CheckHead(path, password);
        const double seconds = platform::MonotonicSeconds() - start;
        // Only files actually checked are counted, so a stop leaves Checked below files.size().
        ++outcome.Checked;
        if (check.Opens()) {
            ++outcome.Opening;
        }
        write(json ? JsonLine(path, check, seconds) : ResultLine(path, CheckSummary(check)) + "\n");
    }
    return outcome;
}

}  // namespace cli
