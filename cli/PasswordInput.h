// Getting the password without it ever being a command-line argument: from the
// terminal with echo off, or from the first line of a file or standard input.
#pragma once

#include <optional>
#include <string>

namespace cli {

struct PasswordResult {
    std::optional<std::string> password;
    // Set when `password` is empty: why, for a one-line message.
    std::string error;
    // The prompt was cut short by a signal (its number is in ReceivedSignal()).
    bool interrupted = false;
};

// "-" reads standard input. Reads up to the first line end, decoded as DecodeText
// reads a text (byte-order marks, UTF-16, on Windows the ANSI code page); "\n" or
// "\r\n" is removed.
PasswordResult ReadPasswordFile(const std::string& path);

// Asks on /dev/tty with echo off; when `confirm`, asks twice and the entries must match.
// The terminal's settings are restored on every way out, signals included.
PasswordResult AskPassword(bool confirm);

// The password as it will be stored: at most 20 CP936 bytes. Returns an error text
// or nothing.
std::optional<std::string> CheckPassword(const std::string& password);

}  // namespace cli
