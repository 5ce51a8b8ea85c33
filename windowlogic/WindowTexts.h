// The main window's own texts, shared by its views (UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "windowlogic/ListItem.h"
#include "worker/FolderWalk.h"

inline constexpr char kWindowTitle[] = "Quorvel";

// Captions of the controls, by control name.
inline constexpr char kOperationGroupCaption[] = "操作";  // RzGroupBox2
inline constexpr char kEncryptCaption[] = "加密";         // B_lock
inline constexpr char kDecryptCaption[] = "解密";         // b_unlock
inline constexpr char kGradeGroupCaption[] = "加密等级";  // RzGroupBox3
inline constexpr char kGradeLowCaption[] = "低";
inline constexpr char kGradeHighCaption[] = "高";
inline constexpr char kPasswordGroupCaption[] = "密码识别";  // RzGroupBox4
inline constexpr char kUsePasswordCaption[] = "启用";        // b_pwd
inline constexpr char kReplaceCaption[] = "替换原文件";      // b_replace
inline constexpr char kChooseCaption[] = "选择文件";         // b_chose
inline constexpr char kStartCaption[] = "开始";              // b_start
inline constexpr char kExitCaption[] = "离开";               // b_exit
inline constexpr char kPathColumnCaption[] = "文件名";
inline constexpr char kOperationColumnCaption[] = "操作";
inline constexpr char kStatusColumnCaption[] = "摘要";
inline constexpr char kMenuCaption[] = "辅助功能";  // N1
inline constexpr char kHelpCaption[] = "帮助";      // N2
inline constexpr char kAboutCaption[] = "关于...";  // N7
inline constexpr char kQuitCaption[] = "退出";      // N9
inline constexpr char kTrayHint[] = "E";            // TrayIcon1
// The tray icon's menu: this, then 退出 (kQuitCaption).
inline constexpr char kTrayShowCaption[] = "显示 Quorvel";

// What screen readers hear beside, or in place of, a caption.
inline constexpr char kEncryptDescription[] = "之后加入列表的文件将被加密";
inline constexpr char kDecryptDescription[] = "之后加入列表的文件将被解密";
inline constexpr char kGradeName[] = "加密等级";
inline constexpr char kGradeDescription[] = "1（低）到 20（高）";
inline constexpr char kUsePasswordDescription[] = "使用密码";
inline constexpr char kPasswordName[] = "密码";
inline constexpr char kSingleBarName[] = "当前文件";
inline constexpr char kTotalBarName[] = "全部文件";
inline constexpr char kListName[] = "文件列表";
inline constexpr char kStartDescription[] = "依次处理列表中的所有文件";
inline constexpr char kExitDescription[] = "关闭窗口，退出程序";

// E_pwd's tooltip and description.
inline constexpr char kPasswordHint[] = "最多 20 字节（GBK 编码，一个汉字占 2 字节）";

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
