/*
 * Builds the message for --check by header-checking each word after the first and listing its
 * summary, capped at kMaxLines lines. A count follows, and the report is flagged all-protected
 * when every checked file is protected.
 */
#include "windowlogic/CheckReport.h"

#include <cstddef>

#include "engine/HeadCheck.h"
#include "platform/Printable.h"
#include "platform/Translate.h"

namespace {

// A message taller than the screen hides its button; the count covers the rest.
constexpr std::size_t kMaxLines = 30;

}  // namespace

CheckReport CheckCommandLine(const std::vector<std::string>& commandLine) {
    CheckReport report;
    std::size_t total = 0;
    std::size_t protectedFiles = 0;
    for (std::size_t i = 1; i < commandLine.size(); ++i) {
        const HeadCheck check = CheckHead(commandLine[i], nullptr);
        ++total;
        if (check.Protected()) {
            ++protectedFiles;
        }
        // Files past the cap are still counted. With 45 files, 30 lines are written, then the
        // ellipsis, then a total of 45.
        if (total <= kMaxLines) {
            report.Text += platform::Printable(commandLine[i]) + ": " + CheckSummary(check) + "\n";
        }
    }
    if (total > kMaxLines) {
        report.Text += "……\n";
    }
    report.Text += total == 0 ? std::string(platform::Translate("没有要检查的文件"))
                              : platform::FormatText(
                                    platform::Translate("共 %s 个文件,其中 %s 个是受保护文件"),
                                    {std::to_string(total), std::to_string(protectedFiles)});
    // With no files this is false, overriding the struct's default of true, so the no-files
    // message does not count as all protected.
    report.AllProtected = total > 0 && protectedFiles == total;
    return report;
}
