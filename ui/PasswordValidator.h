// Lets E_pwd take only what fits a protected file's header: text CP936 can
// express, at most 20 bytes in that encoding.
#pragma once

#include <QValidator>

#include "engine/FileFormat.h"

class PasswordValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

    // Why the last text was refused; the field reports it when it refuses a key.
    PasswordFault LastRefusal() const { return lastRefusal_; }

  private:
    mutable PasswordFault lastRefusal_ = PasswordFault::None;
};
