// A file's header read and judged without changing anything: no temporary file,
// no result, no log entry. What `quorvel-cli check` and the window's check report.
#pragma once

#include <optional>
#include <string>

#include "engine/FileFormat.h"
#include "platform/File.h"
#include "platform/Secret.h"

// Reads the first HEAD_SIZE bytes of `file` (none when it is not open) and judges
// them; `head` as ParseHeader fills it. A read that fails finds no bytes; its errno
// value goes to `readError` when given.
HeadKind ReadHead(platform::File& file, FILEHEAD& head, int* readError = nullptr);

// The password a check compares, taken as decryption takes it (HeaderPassword).
struct CheckedPassword {
    PasswordFault Fault = PasswordFault::None;
    platform::Secret Bytes;
};

// Why a checked file's bytes could not be judged.
enum class CheckFault { None, Missing, Folder, NotRegular, Unreadable };

// What a check found about one file.
struct HeadCheck {
    CheckFault Fault = CheckFault::None;
    // The system's errno value behind a fault.
    int Error = 0;
    HeadKind Kind = HeadKind::Plain;
    int Grade = 0;
    bool HasPassword = false;
    // Only when a password was given and the file has one.
    std::optional<bool> PasswordMatches;

    bool Protected() const { return Fault == CheckFault::None && Kind == HeadKind::Protected; }
    // A protected file that decryption with the password given would open.
    bool Opens() const { return Protected() && PasswordMatches.value_or(true); }
};

// Checks the file `path`; `password` is null when none was given.
HeadCheck CheckHead(const std::string& path, const CheckedPassword* password);

// The check's line for the user, e.g. "受保护文件 · 等级 9 · 有密码 · 密码正确".
std::string CheckSummary(const HeadCheck& check);
