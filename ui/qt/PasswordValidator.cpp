/*
 * Runs the password rule on the field's UTF-8 text: no fault accepts, and an empty field stays
 * intermediate so it can still be cleared. Any other fault refuses the edit and is kept for
 * LastRefusal.
 */
#include "ui/qt/PasswordValidator.h"

#include "ui/qt/PasswordText.h"
#include "windowlogic/PasswordRule.h"

QValidator::State PasswordValidator::validate(QString& input, int& /*position*/) const {
    const PasswordFault fault = PasswordFieldFault(PasswordText(input).Text());
    switch (fault) {
        case PasswordFault::None:
            return Acceptable;
        case PasswordFault::Empty:
            return Intermediate;
        case PasswordFault::NotCp936:
        case PasswordFault::TooLong:
            break;
    }
    lastRefusal_ = fault;
    return Invalid;
}
