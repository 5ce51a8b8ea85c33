#include "windowlogic/WindowTexts.h"

#include "log/Log.h"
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

std::string TraceLogWarning(const std::string& path, int reason) {
    const std::string why =
        LogIsNotARegularFile(reason) ? "它是链接，或不是普通文件" : platform::ErrorText(reason);
    return "无法打开跟踪日志文件 " + path + "：" + why + "。\n拒绝和失败的记录将不会写入日志。";
}
