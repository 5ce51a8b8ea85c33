/*
 * Converts UTF-8 text to CP936 with iconv. The result is empty when the converter cannot be opened
 * or the input is not converted in full.
 */
#include "platform/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

std::optional<std::string> Convert(const char* to, const char* from, const std::string& input) {
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // A CP936 character never takes more bytes than its UTF-8 form.
    std::vector<char> output(input.size() + 4);
    // iconv takes a non-const pointer but only advances it over the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    std::optional<std::string> result;
    // The second call, with null input, flushes any pending state. Both calls must succeed, so an
    // invalid byte, an unconvertible character or a full buffer gives nullopt.
    if (::iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
        ::iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1)) {
        // output.size() - outLeft is the number of bytes written.
        result.emplace(output.data(), output.size() - outLeft);
    }
    ::iconv_close(converter);
    return result;
}

}  // namespace

std::optional<std::string> utf8_to_cp936(const std::string& text) {
    return Convert("CP936", "UTF-8", text);
}

}  // namespace platform
