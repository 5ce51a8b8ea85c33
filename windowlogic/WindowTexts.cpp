#include "windowlogic/WindowTexts.h"

#include "platform/File.h"

std::string GradeText(int grade) {
    return std::string(kGradeName) + " " + std::to_string(grade);
}

std::string UnreadableFoldersText(const std::vector<UnreadableFolder>& folders) {
    std::string text = "以下文件夹无法读取，其中的文件没有加入列表：";
    for (const UnreadableFolder& folder : folders) {
        text += "\n" + folder.Path + "：" + platform::ErrorText(folder.Error);
    }
    return text;
}

std::string HelpFailureText(const std::string& helpFile, const std::string& failure) {
    return "无法打开帮助文件：\n" + helpFile + "\n\n" + failure;
}
