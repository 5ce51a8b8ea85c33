// The text of E_pwd as the logic takes it: UTF-8 in a secret, with the one
// passing copy wiped.
#pragma once

#include <QString>

#include "platform/Secret.h"

platform::Secret PasswordText(const QString& text);
