/*
 * Checks typed password text by trying the header's conversion, and words the two refusals the
 * field shows.
 */
#include "windowlogic/PasswordRule.h"

#include "platform/Translate.h"

PasswordFault PasswordFieldFault(const std::string& typed) {
    platform::Secret bytes;
    // The converted bytes are discarded; only the fault HeaderPassword reports is kept.
    return HeaderPassword(typed, bytes);
}

std::string PasswordRefusalText(PasswordFault fault) {
    switch (fault) {
        case PasswordFault::TooLong:
            return platform::Translate(
                "密码最多 20 字节（GBK 编码，一个汉字占 2 字节），不能再输入：受保护文件沿用"
                "原 Windows 程序的格式，以 GBK 编码保存密码。");
        case PasswordFault::NotCp936:
            return platform::Translate(
                "这个字符不在 GBK 字符集中，不能用在密码里：受保护文件沿用原 Windows 程序的"
                "格式，以 GBK 编码保存密码。可以用 ASCII 字母、数字和符号，以及汉字。");
        case PasswordFault::None:
        case PasswordFault::Empty:
            break;
    }
    // None and Empty get empty text, because the field refuses neither.
    return {};
}
