/*
 * Reads a file's header and judges it without changing anything, then phrases the judgement for
 * the user. CheckHead opens the path, has ReadHead parse its first HEAD_SIZE bytes, and turns any
 * errno into a CheckFault. Only a protected header fills grade, password flag and, when a password
 * was given, whether it matches. CheckSummary looks at the fault first, then the header's kind,
 * and only then builds the protected file's line.
 */
#include "engine/HeadCheck.h"

#include <cerrno>
#include <cstddef>

#include "platform/Translate.h"

HeadKind ReadHead(platform::File& file, FILEHEAD& head, int* readError) {
    unsigned char stored[HEAD_SIZE] = {};
    std::size_t count = 0;
    if (file.IsOpen()) {
        if (const int error = file.ReadFull(stored, HEAD_SIZE, count); error != 0) {
            // A failed read counts as no bytes at all, so ParseHeader judges an empty buffer
            // rather than a partial one.
            count = 0;
            if (readError != nullptr) {
                *readError = error;
            }
        }
    }
    const HeadKind kind = ParseHeader(stored, count, head);
    // The raw header bytes, password field included, are wiped before the buffer leaves the stack.
    platform::Wipe(stored, sizeof stored);
    return kind;
}

HeadCheck CheckHead(const std::string& path, const CheckedPassword* password) {
    HeadCheck check;
    platform::File file;
    FILEHEAD head;
    check.Error = file.OpenForReading(path);
    if (check.Error == 0) {
        check.Kind = ReadHead(file, head, &check.Error);
    }
    // An errno from opening or from ReadHead lands here; any value not listed, such as EACCES,
    // becomes Unreadable.
    check.Fault = check.Error == 0        ? CheckFault::None
                  : check.Error == ENOENT ? CheckFault::Missing
                  : check.Error == EISDIR ? CheckFault::Folder
                  : check.Error == EINVAL ? CheckFault::NotRegular
                                          : CheckFault::Unreadable;
    // For a fault or an unprotected header, Grade 0, HasPassword false and an empty
    // PasswordMatches stay as they are.
    if (check.Fault != CheckFault::None || check.Kind != HeadKind::Protected) {
        return check;
    }
    check.Grade = head.Grade;
    check.HasPassword = head.UsePassword == 1;
    // With no password given or none in the header, PasswordMatches stays empty, and Opens then
    // treats it as a match.
    if (password != nullptr && check.HasPassword) {
        check.PasswordMatches = PasswordMatches(password->Fault, password->Bytes, head.Password);
    }
    return check;
}

std::string CheckSummary(const HeadCheck& check) {
    switch (check.Fault) {
        case CheckFault::None:
            break;
        case CheckFault::Missing:
            return platform::Translate("文件不存在");
        case CheckFault::Folder:
            return platform::Translate("是文件夹,不是文件");
        case CheckFault::NotRegular:
            return platform::Translate("不是普通文件");
        case CheckFault::Unreadable:
            return platform::FormatText(platform::Translate("无法读取文件: %s"),
                                        {platform::ErrorText(check.Error)});
    }
    // Reached only with no fault, so Kind reflects bytes actually read.
    switch (check.Kind) {
        case HeadKind::Protected:
            break;
        case HeadKind::Empty:
            return platform::Translate("空文件,不是受保护文件");
        case HeadKind::Plain:
            return platform::Translate("不是受保护文件");
        case HeadKind::Short:
            return platform::Translate("文件头已损坏 · 不足34字节");
        case HeadKind::Signature:
            return platform::Translate("文件头已损坏 · 标记不符");
        case HeadKind::Grade:
            return platform::Translate("文件头已损坏 · 等级不在01到20之间");
        case HeadKind::Flag:
            return platform::Translate("文件头已损坏 · 密码标志不是0或1");
    }
    std::string text = platform::FormatText(platform::Translate("受保护文件 · 等级 %s"),
                                            {std::to_string(check.Grade)});
    text += check.HasPassword ? platform::Translate(" · 有密码") : platform::Translate(" · 无密码");
    // The match is added only when it was tested.
    if (check.PasswordMatches) {
        text += *check.PasswordMatches ? platform::Translate(" · 密码正确")
                                       : platform::Translate(" · 密码错误");
    }
    return text;
}
