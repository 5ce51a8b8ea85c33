/*
 * Turns the process arguments into the window's command line and reads what that line asks for
 * from its first word. It also maps that first word to the batch operation for the listed files,
 * and holds the text that --help prints.
 */
#include "windowlogic/WindowCommandLine.h"

#include "platform/Translate.h"

std::vector<std::string> WindowCommandLine(int argc, const char* const* argv) {
    // argv[0] is the program's name and is dropped, so argc of 0 or 1 gives an empty list; `prog
    // ENCRYPT a.doc` gives {"ENCRYPT", "a.doc"}.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

WindowAction ActionOf(const std::vector<std::string>& commandLine) {
    // With no words at all, the window opens with nothing listed.
    if (commandLine.empty()) {
        return WindowAction::Open;
    }
    const std::string& first = commandLine.front();
    // Only the first word is tested, so `--check --help` checks a file named --help, and any other
    // first word, ENCRYPT or not, opens the window.
    return first == "--help" || first == "-h" ? WindowAction::Help
           : first == "--version"             ? WindowAction::Version
           : first == "--check"               ? WindowAction::Check
                                              : WindowAction::Open;
}

const char* const kWindowHelp = platform::UsageText(R"(用法: quorvel [ENCRYPT|DECRYPT 文件...]
  或:  quorvel --check 文件...
  或:  quorvel --help | --version

打开 Quorvel 窗口，成批加密和解密文件。

第一个词是 ENCRYPT 时，后面的文件列入列表等待加密；是其他词（例如 DECRYPT）
时，等待解密。文件夹代表其中所有的普通文件，按名称排序；不跟随其中的链接。
不会自动开始：在窗口中按“开始”。第一个词之后的每个参数都是文件，名为 --help
的也是。

窗口使用桌面的语言（LANGUAGE、LC_ALL、LC_MESSAGES、LANG；Windows 上为显示
语言）：zh_TW、zh_HK 和 zh_MO 为繁体中文，其他 zh* 为简体中文，有译文的其他
语言用该语言，其余为英文，C 语言环境中为程序原有的简体中文。菜单“辅助功能 >
语言”可以选择其他语言，立即生效，下次启动时也有效。

选项（只能放在第一个词的位置）：
      --check    不打开窗口，在消息中显示每个文件是不是受保护文件、它的等级
                 以及有没有密码，与 quorvel-cli check 相同；什么也不写
  -h, --help     显示本帮助并退出
      --version  显示版本并退出

窗口需要图形显示。没有图形显示时，quorvel-cli 在终端中完成同样的工作。

示例：
  quorvel ENCRYPT report.doc photos/
  quorvel DECRYPT report_加密.doc
  quorvel --check report_加密.doc
)");

BatchOperation CommandLineOperation(const std::string& firstWord) {
    // The match is exact and case-sensitive, so "encrypt" or "Encrypt" gives Decrypt.
    return firstWord == "ENCRYPT" ? BatchOperation::Encrypt : BatchOperation::Decrypt;
}
