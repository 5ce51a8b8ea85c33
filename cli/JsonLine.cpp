#include "cli/JsonLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Utf8.h"

namespace cli {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = platform::utf8_sequence(text, at, codePoint);
            if (length == 0) {
                AppendUnicodeEscape(out, 0xDC00 + byte);
                ++at;
            } else if (codePoint <= 0x9F) {
                // A C1 control, which could drive a terminal the line is shown on.
                AppendUnicodeEscape(out, static_cast<unsigned>(codePoint));
                at += length;
            } else {
                out.append(text, at, length);
                at += length;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendUnicodeEscape(out, byte);
        } else {
            out += c;
        }
        ++at;
    }
    out += '"';
    return out;
}

void JsonObject::Name(const char* name) {
    fields_ += fields_.empty() ? "" : ",";
    fields_ += JsonString(name);
    fields_ += ':';
}

JsonObject& JsonObject::Text(const char* name, const std::string& value) {
    Name(name);
    fields_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Text(const char* name, const std::optional<std::string>& value) {
    if (!value) {
        Name(name);
        fields_ += "null";
        return *this;
    }
    return Text(name, *value);
}

JsonObject& JsonObject::Seconds(const char* name, double value) {
    Name(name);
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                       std::chars_format::fixed, 3);
    fields_.append(digits, written.ptr);
    return *this;
}

JsonObject& JsonObject::Number(const char* name, std::optional<int> value) {
    Name(name);
    fields_ += value ? std::to_string(*value) : "null";
    return *this;
}

JsonObject& JsonObject::Bool(const char* name, std::optional<bool> value) {
    Name(name);
    fields_ += !value ? "null" : *value ? "true" : "false";
    return *this;
}

std::string JsonObject::Line() const {
    return "{" + fields_ + "}\n";
}

}  // namespace cli
