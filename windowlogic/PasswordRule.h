// What E_pwd takes: text CP936 can express, at most 20 bytes in that encoding,
// the size of a protected file's password field.
#pragma once

#include <string>

#include "engine/FileFormat.h"

// What is wrong with `typed` (UTF-8) as a password. The field refuses a key that
// makes it NotCp936 or TooLong; Empty it takes, as the field may be cleared while
// typing, and a batch refuses an empty password.
PasswordFault PasswordFieldFault(const std::string& typed);

// Why a key was refused, in words for the user; empty for a text that is not refused.
std::string PasswordRefusalText(PasswordFault fault);
