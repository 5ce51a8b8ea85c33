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

std::string BatchEndText(const std::vector<ListItem>& items) {
    std::size_t done = 0;
    std::size_t failed = 0;
    for (const ListItem& item : items) {
        if (item.Failed()) {
            ++failed;
        } else if (item.State == ItemState::Finished) {
            ++done;
        }
    }
    return "已完成 " + std::to_string(done) + " 个文件,失败 " + std::to_string(failed) + " 个";
}

std::string BatchRunningText(std::size_t files) {
    return "正在处理 " + std::to_string(files) + " 个文件";
}
