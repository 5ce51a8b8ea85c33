#include "platform/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <iterator>

#include "platform/Cp936PrivateUse.h"

namespace platform {

namespace {

// The private-use character starting at `at`, or nullptr: all of them are three
// bytes long in UTF-8, with lead byte EE or EF.
const Cp936PrivateUse* PrivateUseAt(const std::string& text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at + 3 > text.size() || (byte(at) != 0xEE && byte(at) != 0xEF) ||
        (byte(at + 1) & 0xC0) != 0x80 || (byte(at + 2) & 0xC0) != 0x80) {
        return nullptr;
    }
    const char32_t code = (char32_t{byte(at)} & 0x0F) << 12 | (char32_t{byte(at + 1)} & 0x3F) << 6 |
                          (char32_t{byte(at + 2)} & 0x3F);
    const auto* end = std::end(kCp936PrivateUse);
    const auto* found = std::lower_bound(
        std::begin(kCp936PrivateUse), end, code,
        [](const Cp936PrivateUse& entry, char32_t c) { return entry.CodePoint < c; });
    return found != end && found->CodePoint == code ? found : nullptr;
}

// Converts `text` with iconv (which also checks that it is valid UTF-8) and appends
// the result; false when a character has no CP936 form.
bool AppendConverted(iconv_t converter, const std::string& text, std::string& out) {
    // A CP936 character never takes more bytes than its UTF-8 form.
    std::string buffer(text.size() + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* output = buffer.data();
    std::size_t outLeft = buffer.size();
    if (::iconv(converter, &in, &inLeft, &output, &outLeft) == static_cast<std::size_t>(-1) ||
        ::iconv(converter, nullptr, nullptr, &output, &outLeft) == static_cast<std::size_t>(-1)) {
        return false;
    }
    out.append(buffer.data(), buffer.size() - outLeft);
    return true;
}

}  // namespace

std::optional<std::string> Utf8ToCp936(const std::string& text) {
    const iconv_t converter = ::iconv_open("CP936", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // iconv takes the runs between private-use characters; those come from Windows' table.
    std::optional<std::string> result(std::in_place);
    std::size_t runStart = 0;
    for (std::size_t at = 0; at <= text.size() && result; ++at) {
        const Cp936PrivateUse* privateUse = at < text.size() ? PrivateUseAt(text, at) : nullptr;
        if (privateUse == nullptr && at < text.size()) {
            continue;
        }
        if (!AppendConverted(converter, text.substr(runStart, at - runStart), *result)) {
            result.reset();
        } else if (privateUse != nullptr) {
            result->append(privateUse->Bytes);
            at += 2;
            runStart = at + 1;
        }
    }
    ::iconv_close(converter);
    return result;
}

std::optional<std::string> NonUtf8Text(const std::string& bytes) {
    return bytes;
}

}  // namespace platform
