// Lets E_pwd take only what the window's password rule allows.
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
