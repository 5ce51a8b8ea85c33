// Reading one password line, for the password file and the prompts.
#pragma once

#include <functional>
#include <string>

#include "cli/PasswordInput.h"

namespace cli {

// Empty: the stream ended before its first byte. TooLong: far past any password,
// and no line end yet.
enum class LineEnd { Newline, EndOfFile, Empty, Error, Interrupted, TooLong };

// Reads one byte into `c`: 1, 0 at the end, or -1 with `error` set (EINTR is retried).
using ByteReader = std::function<long(char& c, int& error)>;

// A reader of descriptor `fd`, one byte per call, so nothing after the line is consumed.
ByteReader DescriptorReader(int fd);

// Reads up to the first line end, which is removed ("\n" or "\r\n"); with
// `stopOnSignal`, a stop signal ends the read as Interrupted.
LineEnd ReadLine(const ByteReader& read, std::string& line, int& error, bool stopOnSignal);

// Why the password could not be had; the user is not pointed to --help.
UsageError Failure(std::string message);

// A stop signal cut the reading short.
UsageError Interruption();

// Shows `prompt` and reads one entry with echo off; `error` is set for Error.
using PromptReader = std::function<LineEnd(const char* prompt, std::string& entry, int& error)>;

// Asks through `ask` once or, when `confirm`, twice, and the entries must match;
// a stop signal meanwhile ends the asking as interrupted.
Result<platform::Secret> AskWith(bool confirm, const PromptReader& ask);

}  // namespace cli
