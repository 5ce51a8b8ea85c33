// A small reader of the flat JSON objects quorvel-cli --json writes, so the tests
// compare values, not text. \udcXX escapes (U+DC80..U+DCFF) read back as the
// bytes 0x80..0xFF they stand for, as Python's "surrogateescape" reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace testing_support {

using JsonValue = std::variant<std::nullptr_t, bool, double, std::string>;
using JsonObject = std::map<std::string, JsonValue>;

// Parses one object by moving the cursor at_ forward and never back, so each reader serves one
// call of Object. Names must be strings, and values are null, true, false, a number or a string. A
// nested object or array makes the text no object.
class JsonReader {
  public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // The object that is the whole text; none when it is not one.
    std::optional<JsonObject> Object() {
        JsonObject object;
        if (!Take('{')) {
            return std::nullopt;
        }
        if (!Take('}')) {
            do {
                auto name = String();
                if (!name || !Take(':')) {
                    return std::nullopt;
                }
                auto value = Value();
                // A name given twice makes the whole text no object; the later value does not win.
                if (!value || object.contains(*name)) {
                    return std::nullopt;
                }
                object.emplace(std::move(*name), std::move(*value));
            } while (Take(','));
            if (!Take('}')) {
                return std::nullopt;
            }
        }
        // Only spaces and tabs may follow the closing brace, so "{} x" and a line ending in a
        // carriage return are no object.
        SkipBlanks();
        return at_ == text_.size() ? std::optional<JsonObject>(std::move(object)) : std::nullopt;
    }

  private:
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    // Blanks are skipped first, so "{ "a" : 1 }" reads like "{"a":1}"; on a mismatch at_ stays
    // just after the blanks.
    bool Take(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Matches at at_ with no blank skipped and no word boundary: in "nullx" it takes "null", and
    // the stray x fails later, at the comma or brace.
    bool TakeWord(const std::string& word) {
        if (text_.compare(at_, word.size(), word) != 0) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // Tries a string, then the three literals, then whatever strtod reads from at_; end tells how
    // many characters it took, e.g. "-2.5e1," takes 6 and gives -25.
    std::optional<JsonValue> Value() {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == '"') {
            auto text = String();
            return text ? std::optional<JsonValue>(std::move(*text)) : std::nullopt;
        }
        if (TakeWord("null")) {
            return JsonValue(nullptr);
        }
        if (TakeWord("true")) {
            return JsonValue(true);
        }
        if (TakeWord("false")) {
            return JsonValue(false);
        }
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const double number = std::strtod(start, &end);
        if (end == start) {
            return std::nullopt;
        }
        at_ += static_cast<std::size_t>(end - start);
        return JsonValue(number);
    }

    // Reads exactly four hex digits of either case, e.g. "00E9" gives 233; at_ moves on even when
    // a digit fails, but that failure rejects the whole string.
    std::optional<unsigned> Hex4() {
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    // Encodes a code point in one to four UTF-8 bytes, e.g. U+00E9 becomes 0xC0|3 = 0xC3 and
    // 0x80|0x29 = 0xA9.
    static void AppendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::optional<std::string> String() {
        if (!Take('"')) {
            return std::nullopt;
        }
        std::string out;
        // An escaped quote is consumed in the escape branch, so only an unescaped one ends the
        // loop; running out of text first fails at the closing Take.
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20) {
                return std::nullopt;  // raw control characters are not JSON
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return std::nullopt;
            }
            const char escape = text_[at_++];
            // The two tables line up by index: 'n' is at 5 in simple, and meant[5] is a newline.
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (const auto k = simple.find(escape); k != std::string::npos) {
                out += meant[k];
                continue;
            }
            if (escape != 'u') {
                return std::nullopt;
            }
            auto unit = Hex4();
            if (!unit) {
                return std::nullopt;
            }
            if (*unit >= 0xDC80 && *unit <= 0xDCFF) {
                out += static_cast<char>(*unit - 0xDC00);
            } else if (*unit >= 0xD800 && *unit <= 0xDBFF && TakeWord("\\u")) {
                const auto low = Hex4();
                if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                    return std::nullopt;
                }
                AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
            } else if (*unit >= 0xD800 && *unit <= 0xDFFF) {
                return std::nullopt;
            } else {
                AppendUtf8(out, *unit);
            }
        }
        if (!Take('"')) {
            return std::nullopt;
        }
        return out;
    }

    // A reference: the text must outlive the reader, as line does in JsonLines.
    const std::string& text_;
    std::size_t at_ = 0;
};

// One object a line; a line that is no object is reported and left out.
inline std::vector<JsonObject> JsonLines(const std::string& out) {
    // An empty line also counts as a failure, while a final newline yields no extra line;
    // ADD_FAILURE fails the test but lets it go on, so the objects that parsed are still returned.
    std::vector<JsonObject> objects;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (auto object = JsonReader(line).Object()) {
            objects.push_back(std::move(*object));
        } else {
            ADD_FAILURE() << "not a JSON object: " << line;
        }
    }
    return objects;
}

}  // namespace testing_support
