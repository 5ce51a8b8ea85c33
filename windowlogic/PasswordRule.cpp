#include "windowlogic/PasswordRule.h"

#include "platform/Translate.h"

PasswordFault PasswordFieldFault(const std::string& typed) {
    platform::Secret bytes;
    return HeaderPassword(typed, bytes);
}

std::string PasswordRefusalText(PasswordFault fault) {
    switch (fault) {
        case PasswordFault::TooLong:
            return platform::Translate(
                "密码最多 20 字节（GBK 编码，一个汉字占 2 字节），不能再输入。");
        case PasswordFault::NotCp936:
            return platform::Translate("这个字符不在 GBK 字符集中，不能用在密码里。");
        case PasswordFault::None:
        case PasswordFault::Empty:
            break;
    }
    return {};
}
