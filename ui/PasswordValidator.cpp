#include "ui/PasswordValidator.h"

#include <string>

QValidator::State PasswordValidator::validate(QString& input, int& /*position*/) const {
    std::string bytes;
    const PasswordFault fault = HeaderPassword(input.toStdString(), bytes);
    switch (fault) {
        case PasswordFault::None:
            return Acceptable;
        // The field may be cleared while typing; a batch refuses an empty password.
        case PasswordFault::Empty:
            return Intermediate;
        case PasswordFault::NotCp936:
        case PasswordFault::TooLong:
            break;
    }
    lastRefusal_ = fault;
    return Invalid;
}
