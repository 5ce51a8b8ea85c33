#include "ui/PasswordValidator.h"

#include <string>

#include "engine/Encrypt_file.h"

QValidator::State PasswordValidator::validate(QString& input, int& /*position*/) const {
    std::string bytes;
    return HeaderPassword(input.toStdString(), bytes) == PasswordFault::None ? Acceptable : Invalid;
}
