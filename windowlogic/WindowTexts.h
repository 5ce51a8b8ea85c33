// The main window's own texts, shared by its views (UTF-8): marked for the
// catalog here, translated where a view shows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Translate.h"
#include "windowlogic/ListItem.h"
#include "worker/FolderWalk.h"

inline constexpr char kWindowTitle[] = "Quorvel";

// Captions of the controls, by control name.
inline constexpr const char* kOperationGroupCaption = platform::UserText("操作");  // RzGroupBox2
inline constexpr const char* kEncryptCaption = platform::UserText("加密");         // B_lock
inline constexpr const char* kDecryptCaption = platform::UserText("解密");         // b_unlock
inline constexpr const char* kGradeGroupCaption = platform::UserText("加密等级");  // RzGroupBox3
inline constexpr const char* kGradeLowCaption = platform::UserText("低");
inline constexpr const char* kGradeHighCaption = platform::UserText("高");
inline constexpr const char* kPasswordGroupCaption = platform::UserText("密码识别");  // RzGroupBox4
inline constexpr const char* kUsePasswordCaption = platform::UserText("启用");        // b_pwd
inline constexpr const char* kReplaceCaption = platform::UserText("替换原文件");      // b_replace
inline constexpr const char* kChooseCaption = platform::UserText("选择文件");         // b_chose
inline constexpr const char* kStartCaption = platform::UserText("开始");              // b_start
inline constexpr const char* kExitCaption = platform::UserText("离开");               // b_exit
inline constexpr const char* kPathColumnCaption = platform::UserText("文件名");
inline constexpr const char* kOperationColumnCaption = platform::UserText("操作");
inline constexpr const char* kStatusColumnCaption = platform::UserText("摘要");
inline constexpr const char* kMenuCaption = platform::UserText("辅助功能");  // N1
inline constexpr const char* kHelpCaption = platform::UserText("帮助");      // N2
inline constexpr const char* kAboutCaption = platform::UserText("关于...");  // N7
inline constexpr const char* kQuitCaption = platform::UserText("退出");      // N9
// The same in every language.
inline constexpr char kTrayHint[] = "E";  // TrayIcon1
// The tray icon's menu: this, then 退出 (kQuitCaption).
inline constexpr const char* kTrayShowCaption = platform::UserText("显示 Quorvel");

// What screen readers hear beside, or in place of, a caption.
inline constexpr const char* kEncryptDescription = platform::UserText("之后加入列表的文件将被加密");
inline constexpr const char* kDecryptDescription = platform::UserText("之后加入列表的文件将被解密");
inline constexpr const char* kGradeName = platform::UserText("加密等级");
inline constexpr const char* kGradeDescription = platform::UserText("1（低）到 20（高）");
inline constexpr const char* kUsePasswordDescription = platform::UserText("使用密码");
inline constexpr const char* kPasswordName = platform::UserText("密码");
inline constexpr const char* kSingleBarName = platform::UserText("当前文件");
inline constexpr const char* kTotalBarName = platform::UserText("全部文件");
inline constexpr const char* kListName = platform::UserText("文件列表");
inline constexpr const char* kStartDescription = platform::UserText("依次处理列表中的所有文件");
inline constexpr const char* kExitDescription = platform::UserText("关闭窗口，退出程序");

// E_pwd's tooltip and description.
inline constexpr const char* kPasswordHint =
    platform::UserText("最多 20 字节（GBK 编码，一个汉字占 2 字节）");

// Each control's description, by control name: both views give these, so a
// screen reader says the same in either window.
struct ControlDescription {
    const char* Control;
    const char* Text;
};
inline constexpr ControlDescription kControlDescriptions[] = {
    {"B_lock", kEncryptDescription}, {"b_unlock", kDecryptDescription},
    {"b_grade", kGradeDescription},  {"b_pwd", kUsePasswordDescription},
    {"E_pwd", kPasswordHint},        {"b_start", kStartDescription},
    {"b_exit", kExitDescription},
};

// b_grade's tooltip: "加密等级 9".
std::string GradeText(int grade);

// The warning for folders named that could not be read.
std::string UnreadableFoldersText(const std::vector<UnreadableFolder>& folders);

// The warning for a help file the desktop's opener did not open; `failure` says why.
std::string HelpFailureText(const std::string& helpFile, const std::string& failure);

// The notice at a batch's end while the window is hidden: "已完成 3 个文件,失败 1 个".
std::string BatchEndText(const std::vector<ListItem>& items);

// Why the session's end waits for the batch: "正在处理 3 个文件".
std::string BatchRunningText(std::size_t files);
