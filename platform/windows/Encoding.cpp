#include "platform/Encoding.h"

#include <windows.h>

#include <limits>

#include "platform/windows/Utf16.h"

namespace platform {

namespace {

// `bytes` of code page `page` as UTF-16; none when a sequence has no character there.
std::optional<std::wstring> WideFrom(UINT page, const std::string& bytes) {
    if (bytes.empty()) {
        return std::wstring();
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::optional<std::string> Utf8ToCp936(const std::string& text) {
    const auto wide = WideFrom(CP_UTF8, text);
    if (!wide || wide->empty()) {
        return wide ? std::optional<std::string>(std::in_place) : std::nullopt;
    }
    // WideFrom took at most INT_MAX bytes, and UTF-16 takes no more units than that.
    const int wideLength = static_cast<int>(wide->size());
    // No best fit: a character without its own code in 936 is refused, never replaced
    // by a look-alike.
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide->data(), wideLength,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide->data(), wideLength, bytes.data(), length,
                        nullptr, &usedDefault);
    return bytes;
}

std::optional<std::string> NonUtf8Text(const std::string& bytes) {
    const auto wide = WideFrom(CP_ACP, bytes);
    return wide ? std::optional<std::string>(Narrow(*wide)) : std::nullopt;
}

}  // namespace platform
