// Getting the password without it ever being a command-line argument: from the
// terminal with echo off, or from the first line of a file or standard input.
#pragma once

#include <string>

#include "cli/Result.h"
#include "platform/Secret.h"

namespace cli {

// "-" reads standard input. Reads up to the first line end, decoded as DecodeText
// reads a text (byte-order marks, UTF-16, on Windows the ANSI code page); "\n" or
// "\r\n" is removed.
Result<platform::Secret> ReadPasswordFile(const std::string& path);

// Asks on /dev/tty with echo off; when `confirm`, asks twice and the entries must match.
// The terminal's settings are restored on every way out, signals included.
Result<platform::Secret> AskPassword(bool confirm);

// The password as it will be stored: at most 20 CP936 bytes.
Result<Done> CheckPassword(const platform::Secret& password);

}  // namespace cli
