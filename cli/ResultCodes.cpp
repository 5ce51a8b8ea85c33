/*
 * Maps how a file's job ended, or what a head check found, to the fixed --json result codes.
 * ResultCode looks at the job's end first: only Done and Stopped are named by the end alone, and
 * every other end is named by its refusal reason. CheckCode likewise lets a fault with the file
 * itself win over what its head says.
 */
#include "cli/ResultCodes.h"

namespace cli {

const char* ResultCode(const ItemResult& result) {
    // WrongPassword, NotDone and Prepared have no code of their own, so the refusal reason decides
    // them.
    switch (result.End) {
        case JobEnd::Done:
            return "done";
        case JobEnd::Stopped:
            return "stopped";
        case JobEnd::WrongPassword:
        case JobEnd::NotDone:
        case JobEnd::Prepared:
            break;
    }
    switch (result.Reason) {
        case Refusal::WrongOperation:
            return "wrong_operation";
        case Refusal::BadSettings:
            return "bad_settings";
        case Refusal::CannotOpen:
            return "cannot_open";
        case Refusal::NotProtected:
            return "not_protected";
        case Refusal::AlreadyProtected:
            return "already_protected";
        case Refusal::WrongPassword:
            return "wrong_password";
        case Refusal::InUse:
            return "in_use";
        case Refusal::SymbolicLink:
            return "symbolic_link";
        case Refusal::HardLinks:
            return "hard_links";
        case Refusal::ReadOnly:
            return "read_only";
        case Refusal::OwnFile:
            return "own_file";
        case Refusal::InTrash:
            return "in_trash";
        case Refusal::BadName:
            return "bad_name";
        case Refusal::Exists:
            return "exists";
        case Refusal::Changed:
            return "changed";
        case Refusal::Metadata:
            return "metadata";
        case Refusal::NoSpace:
            return "no_space";
        case Refusal::TooLarge:
            return "too_large";
        // IoError and None share the fallback below, so an item that neither finished nor stopped
        // and carries no reason still reports "io_error".
        case Refusal::IoError:
        case Refusal::None:
            break;
    }
    return "io_error";
}

const char* CheckCode(const HeadCheck& check) {
    switch (check.Fault) {
        // No fault: the file could be read, so the kind of head decides the code.
        case CheckFault::None:
            break;
        case CheckFault::Missing:
            return "missing";
        case CheckFault::Folder:
            return "folder";
        case CheckFault::NotRegular:
            return "not_regular";
        case CheckFault::Unreadable:
            return "cannot_open";
    }
    switch (check.Kind) {
        case HeadKind::Protected:
            // Only a match reported as false gives "wrong_password"; any other value of
            // PasswordMatches reports "protected".
            return check.PasswordMatches == false ? "wrong_password" : "protected";
        case HeadKind::Empty:
            return "empty";
        case HeadKind::Plain:
            return "not_protected";
        case HeadKind::Short:
            return "cut_short";
        case HeadKind::Signature:
            return "bad_signature";
        case HeadKind::Grade:
            return "bad_grade";
        case HeadKind::Flag:
            return "bad_flag";
    }
    // Reached only for a Kind value that no case lists.
    return "not_protected";
}

}  // namespace cli
