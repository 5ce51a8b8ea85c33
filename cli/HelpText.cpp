/*
 * Assembles the usage text of quorvel-cli. Fixed shared paragraphs are interleaved with the
 * passages from one system's Passages table, always in the same order. Every piece except the
 * examples passes through TranslateUsage when it is added, so the text follows the user's
 * language. Several pieces end without a newline so that the next passage continues the same
 * paragraph or sentence, which ties each passage's wording to the text around its insertion point.
 */
#include "cli/HelpText.h"

#include "platform/Translate.h"

namespace cli {

namespace {

using platform::TranslateUsage;
using platform::UsageText;

// The passages each system words its own way, as twins.
struct Passages {
    const char* Recursive;
    const char* NullSeparated;
    const char* AskPassword;
    const char* Wildcards;
    const char* PasswordPrivacy;
    const char* ResultKeeps;
    const char* NamesShown;
    const char* Stopping;
    // Finishes the exit-status sentence, which ends on "2 用法错误，" with no newline.
    const char* StoppedStatus;
    // The only passage that is not translated when added; command lines stay the same in every
    // language.
    const char* Examples;
    const char* Language;
};

// Aggregate initialisation is positional, so these passages must follow the field order of
// Passages exactly.
constexpr Passages kLinux = {
    UsageText(R"(  -R, --recursive        文件为文件夹时，代表其下所有的普通文件，按名称
                         排序；不跟随其中的链接，跳过回收站文件夹（没有 -R
                         时拒绝文件夹）
)"),
    UsageText(R"(  -0, --null             F 中的每个名称改以 NUL 字节结尾，与
                         find -print0 所写的相同
)"),
    UsageText(R"(  -p, --ask-password     在终端上询问密码，不回显（加密时询问两次）
)"),
    "",
    UsageText(R"(密码从不以普通参数的形式接受，因此不会留在 shell 的历史记录和进程列表中。
密码文件或列表可以是 UTF-8，或带字节顺序标记的 UTF-16，行尾为 LF 或 CRLF。
)"),
    UsageText(R"(结果保留源文件的权限位（setuid、setgid 和 sticky 除外），并在可能时保留其
所有者和组；取代源文件时总是保留它们。
)"),
    UsageText(R"(名称中的控制字符（包括 C1
控制字符）、不是 UTF-8 的字节和反斜杠以转义形式显示（\n、\t、\\、\xNN），
这里和跟踪日志中都是如此。标准错误是终端时，进度条显示在标准错误上。写入标准
输出的那个文件从不被处理。
)"),
    UsageText(R"(停止：SIGINT、SIGTERM、SIGHUP、SIGQUIT、SIGPIPE 以及其他所有会结束程序的
信号，都会停止正在处理的文件并使其源文件保持原样，同组中结果尚未取得最终名称
的文件也是如此；结果一旦开始取得最终名称（提交点），该文件即已完成，报告为
“完成”。等待密码或等待管道、FIFO 的写入方时，立即结束等待。文件大小限制
（ulimit -f）只使达到限制的那个文件失败。
)"),
    UsageText(R"(128+N（SIGINT 为 130，SIGTERM 为 143）：
信号 N 使文件停止或有文件未开始。
)"),
    R"(  quorvel-cli encrypt -g 12 -p notes.txt photo.jpg
  quorvel-cli encrypt -R --replace -p Documents/
  find . -name '*_加密*' -print0 | quorvel-cli decrypt -p -0 --files-from -
  printf '%s\n' 'my secret' | quorvel-cli decrypt --password-file - notes_加密.txt
  quorvel-cli check -R -p Documents/
  quorvel-cli decrypt --json --password-file pw.txt *_加密* > results.json
)",
    UsageText(R"(语言：本帮助、各条消息、结果和检查行跟随用户的语言，按 gettext 的顺序读取：
LANGUAGE，然后是 LC_ALL、LC_MESSAGES 和 LANG。zh_TW、zh_HK 和 zh_MO 为繁体中文，
其他 zh* 为简体中文，有译文的其他语言用该语言，其余为英文；在 C 或 POSIX 语言
环境（LANG=C）中为程序原有的文字，供脚本读取：本帮助和消息为英文，结果和检查
行为上面所示的简体中文。结果文件名的后缀（_加密、_解密）、跟踪日志的文字（其
日期跟随区域设置）、命令、选项、退出状态和 --json 的结果代码在任何语言下都
相同，时间和速率总是使用小数点。
)"),
};

// The same positional order as kLinux; here Wildcards holds a real paragraph.
constexpr Passages kWindows = {
    UsageText(R"(  -R, --recursive        文件为文件夹时，代表其下所有的普通文件，按名称
                         排序；不跟随其中的链接和联接点，跳过 $Recycle.Bin
                         （没有 -R 时拒绝文件夹）
)"),
    UsageText(R"(  -0, --null             F 中的每个名称改以 NUL 字节结尾
)"),
    UsageText(R"(  -p, --ask-password     在控制台上询问密码，不回显（加密时询问两次）
)"),
    UsageText(R"(
最后一级名称中带有通配符 * 或 ? 的文件，代表与之匹配的名称，按 Windows 程序
展开通配符的方式排序（*.txt、report?.doc）；没有匹配时按原样使用，放在双引号
中的从不展开。
)"),
    UsageText(R"(密码从不以普通参数的形式接受，因此不会留在命令历史记录和任务列表中。密码文件
或列表可以是 UTF-8、UTF-16（记事本中的“Unicode”）或系统的 ANSI 代码页（中文
Windows 上为 GBK），行尾为 CRLF 或 LF。
)"),
    UsageText(R"(结果保留源文件的只读、隐藏和存档属性。标记为只读（attrib +r）的文件从不改动：
--replace 拒绝它，结果的名称被只读文件占用时也拒绝。
)"),
    UsageText(R"(名称中的控制字符
以转义形式显示（\n、\t、\xNN）；反斜杠分隔文件夹，按原样显示。标准错误是
控制台时，进度条显示在标准错误上。发送到文件或管道（> out.txt、| find）时，
各行按控制台的代码页写入，与 cmd 自带的工具相同，因此 type 和 find 能读取；
代码页中没有的字符写作 \uXXXX。--json 以及没有控制台的运行写入 UTF-8。
)"),
    UsageText(R"(停止：Ctrl+C 或 Ctrl+Break 停止正在处理的文件并使其源文件保持原样，同组中
结果尚未取得最终名称的文件也是如此；关闭控制台窗口、注销或关机时，在 Windows
允许的几秒内同样如此。结果一旦开始取得最终名称（提交点），该文件即已完成，
报告为“完成”。
)"),
    UsageText(R"(Ctrl+C 之后为 130，Ctrl+Break 之后为 149，
控制台被关闭时为 143，都只在有文件被停止或有文件未开始时。
)"),
    R"(  quorvel-cli encrypt -g 12 -p notes.txt photo.jpg *.xlsx
  quorvel-cli encrypt -R --replace -p "%USERPROFILE%\Documents"
  dir /b /s *_加密* > list.txt
  quorvel-cli decrypt -p --files-from list.txt
  quorvel-cli decrypt --password-file "%USERPROFILE%\pw.txt" D:\notes_加密.txt
  quorvel-cli check -p D:\*_加密*
  quorvel-cli decrypt --json --password-file pw.txt *_加密* > results.json
)",
    UsageText(R"(语言：本帮助、各条消息、结果和检查行跟随 Windows 的显示语言：台湾、香港和
澳门的中文为繁体中文，其他中文为简体中文，有译文的其他语言用该语言，其余为
英文。结果文件名的后缀（_加密、_解密）、跟踪日志、命令、选项、退出状态和 --json
的结果代码在任何语言下都相同，时间和速率总是使用小数点。
)"),
};

}  // namespace

std::string HelpText(HelpSystem system) {
    // Any system other than Windows gets the Linux passages.
    const Passages& own = system == HelpSystem::Windows ? kWindows : kLinux;
    std::string text = TranslateUsage(R"(用法: quorvel-cli encrypt [选项] 文件...
  或:  quorvel-cli decrypt [选项] 文件...
  或:  quorvel-cli check [选项] 文件...

逐个加密或解密每个文件。结果放在源文件旁边，在扩展名前加上“_加密”（加密）
或“_解密”（解密），例如 report.doc 得到 report_加密.doc；使用 --replace 时
结果取代源文件。结果完整之前，源文件不会被改动。

check 读取每个文件的文件头（前 34 字节），说明它是不是受保护文件、它的等级、
有没有密码，以及给出密码时密码是否正确；损坏的文件头会指明。它什么也不写：
没有结果、没有临时文件、没有跟踪日志。文件的其余部分无法检查，因为文件格式
不保存长度或校验和。
)");
    text += platform::TranslateUsage(own.Wildcards);
    text += TranslateUsage(R"(
Quorvel 的保护是混淆，不是强密码学：它能挡住随意的窥看，挡不住蓄意的攻击者。

选项：
  -g, --grade N          加密使用的等级 1..20（默认 9）；解密时从文件中读取
                         等级
  -r, --replace          用结果取代源文件（不适用于 check）
)");
    text += platform::TranslateUsage(own.Recursive);
    text += TranslateUsage(
        R"(      --files-from F     从文件 F 读取更多文件，每行一个（“-”：标准输入），
                         用于命令行放不下的长列表；即使在 -R 下，F 本身也
                         从不是其中之一
)");
    text += platform::TranslateUsage(own.NullSeparated);
    text += platform::TranslateUsage(own.AskPassword);
    text += TranslateUsage(
        R"(      --password-file F  密码是文件 F 的第一行（“-”：标准输入）；去掉其行尾
      --log FILE         跟踪日志（默认为当前目录中的“trace.log”）；它不能是
                         要处理的文件之一；check 不写日志
  -q, --quiet            不显示进度条
      --json             在标准输出上每个文件输出一个 JSON 对象，代替结果行，
                         且不显示进度条；其字段和结果代码见手册页
                         quorvel-cli(1) 和帮助文件中的 JSON OUTPUT 一节
  -h, --help             显示本帮助并退出
      --version          显示版本并退出
  --                     结束选项；之后的参数都是文件

没有 -p 或 --password-file 时不使用密码。密码在 GBK（CP936）编码下最多 20
字节，例如 20 个 ASCII 字母或 10 个汉字；空密码（或只有空白的密码）被拒绝。
)");
    text += platform::TranslateUsage(own.PasswordPrivacy);
    text += TranslateUsage(R"(
文件的结果从不取代你的文件：结果名称下已有的文件只有在它是较早的结果时才会
让位（加密时为受保护文件；解密时为不属于要处理的文件的任何文件），即便如此也
会先移到桌面的回收站（Windows 上为“回收站”），如果它与新结果完全相同则保留。
否则，或者没有回收站能接收它时，拒绝该文件并指出挡路的文件。被其他程序锁定
的源文件作为正在使用而被拒绝。
)");
    text += platform::TranslateUsage(own.ResultKeeps);
    // This paragraph ends without a newline, so NamesShown continues it on the same line.
    text += TranslateUsage(R"(
输出：标准输出上每个文件一行，按列表顺序，“文件: 结果 ---耗时 N.NNN 秒”；
文件完成时结果为“完成”，较早的文件 P 移到回收站时为“完成,原有的目标文件 P 已
移到回收站”。
文件分组完成（每组最多 4096 个文件或 16 MiB，可打开的文件少时更少），同组
一起写入磁盘，因此一行在其所在组就位时出现。因磁盘已满或打开的文件过多而
失败的文件，在其组之后单独再试一次。)");
    text += platform::TranslateUsage(own.NamesShown);
    text +=
        TranslateUsage(R"(check 输出“文件: 受保护文件 · 等级 9 · 有密码 · 密码正确”（或“· 无密码”、
“· 密码错误”），或者文件实际是什么：“不是受保护文件”、“空文件,不是受保护文件”、
“文件头已损坏 · ...”（截断、签名、等级或密码标志）、“文件不存在”、
“是文件夹,不是文件”、“无法读取文件: 原因”。

跟踪日志：拒绝和失败，每条都带路径和原因；另外每加密一个文件还有一条
“The file message is error!”：这是检查文件尚未受保护时写下的，并不是失败。

)");
    text += platform::TranslateUsage(own.Language);
    // A blank line separates the language paragraph from the stopping paragraph.
    text += "\n";
    text += platform::TranslateUsage(own.Stopping);
    // The exit-status list stops after code 2 so that StoppedStatus can add the signal codes.
    text += TranslateUsage(R"(
退出状态：0 所有文件已完成（check：每个文件都是受保护文件，且给出的密码能
打开它），1 有文件被拒绝或失败（check：有文件不是受保护文件或密码错误；或者
无法写入标准输出），2 用法错误，)");
    text += platform::TranslateUsage(own.StoppedStatus);
    text += TranslateUsage(
        "\n"
        "示例：\n");
    // Each Examples string already ends with a newline, so nothing more is added.
    text += own.Examples;
    return text;
}

}  // namespace cli
