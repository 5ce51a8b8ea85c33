/*
 * Builds the main window's composed texts. Each one translates its whole template first and only
 * then fills in numbers, paths or error texts, so the catalog holds full sentences and not
 * fragments.
 */
#include "windowlogic/WindowTexts.h"

#include "platform/File.h"

std::string GradeText(int grade) {
    // The number is appended after a space and is never translated: grade 9 gives the translated
    // grade name followed by " 9".
    return std::string(platform::Translate(kGradeName)) + " " + std::to_string(grade);
}

std::string UnreadableFoldersText(const std::vector<UnreadableFolder>& folders) {
    std::string text = platform::Translate("以下文件夹无法读取，其中的文件没有加入列表：");
    // With an empty list, only the heading is returned.
    for (const UnreadableFolder& folder : folders) {
        text += '\n';
        text += platform::FormatText(platform::Translate("%s：%s"),
                                     {folder.Path, platform::ErrorText(folder.Error)});
    }
    return text;
}

std::string HelpFailureText(const std::string& helpFile, const std::string& failure) {
    return platform::FormatText(platform::Translate("无法打开帮助文件：\n%s\n\n%s"),
                                {helpFile, failure});
}

std::string BatchEndText(const std::vector<ListItem>& items) {
    std::size_t done = 0;
    std::size_t failed = 0;
    for (const ListItem& item : items) {
        // Failure is tested first, so a failed item never also counts as done. Items neither
        // failed nor Finished, such as waiting ones, fall in neither count: 3 finished, 1 failed
        // and 1 waiting give 3 and 1.
        if (item.Failed()) {
            ++failed;
        } else if (item.State == ItemState::Finished) {
            ++done;
        }
    }
    return platform::FormatText(platform::Translate("已完成 %s 个文件,失败 %s 个"),
                                {std::to_string(done), std::to_string(failed)});
}

std::string BatchRunningText(std::size_t files) {
    return platform::FormatText(platform::Translate("正在处理 %s 个文件"), {std::to_string(files)});
}
