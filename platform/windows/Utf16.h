// The program's UTF-8 text and the UTF-16 of the Windows API, both ways.
#pragma once

#include <string>

namespace platform {

// Invalid UTF-8 becomes U+FFFD, which no file name or key holds.
std::wstring Widen(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, std::size_t length);

}  // namespace platform
