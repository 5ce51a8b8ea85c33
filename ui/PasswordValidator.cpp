#include "ui/PasswordValidator.h"

#include <string>

#include "engine/Encrypt_file.h"

QValidator::State PasswordValidator::validate(QString& input, int& /*position*/) const {
    std::string bytes;
    switch (HeaderPassword(input.toStdString(), bytes)) {
        case PasswordFault::None:
            return Acceptable;
        // The field may be cleared while typing; a batch refuses an empty password.
        case PasswordFault::Empty:
            return Intermediate;
        case PasswordFault::NotCp936:
        case PasswordFault::TooLong:
            break;
    }
    return Invalid;
}
