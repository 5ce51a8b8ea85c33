// Lets E_pwd take only what fits a protected file's header: text CP936 can
// express, at most 20 bytes in that encoding.
#pragma once

#include <QValidator>

class PasswordValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
