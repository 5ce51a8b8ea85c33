/*
 * Turns text into JSON string literals and builds one JSON object a line. JsonString walks the
 * text with platform::ForEachCharacter, keeping valid UTF-8 and escaping quotes, backslashes,
 * control characters and stray bytes. Each JsonObject setter first calls Name, which appends the
 * quoted key after a comma when fields came before, then appends its value to fields_. Line wraps
 * what has gathered in braces and ends it with a newline.
 */
#include "cli/JsonLine.h"

#include <cstdio>
#include <string_view>

#include "platform/DecimalText.h"
#include "platform/Printable.h"
#include "platform/Utf8.h"

namespace cli {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned value) {
    char escape[8];
    // "%04x" gives at least four lowercase hex digits, so a value up to 0xFFFF makes seven
    // characters plus the NUL, which fits the eight-byte buffer.
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    platform::ForEachCharacter(text, [&](std::string_view bytes, std::optional<char32_t> c) {
        if (!c) {
            AppendUnicodeEscape(out, 0xDC00 + static_cast<unsigned char>(bytes.front()));
        } else if (*c == U'"' || *c == U'\\') {
            out += '\\';
            out += bytes;
        } else if (const char* escape = platform::ShortEscape(*c)) {
            out += escape;
        } else if (platform::IsControl(*c)) {
            // C1 controls too: a line shown on a terminal must not drive it.
            AppendUnicodeEscape(out, static_cast<unsigned>(*c));
        } else {
            out += bytes;
        }
    });
    out += '"';
    return out;
}

void JsonObject::Name(const char* name) {
    // Only the second and later fields get a comma.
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
    // A present value is written just as the plain-string overload writes it.
    return Text(name, *value);
}

JsonObject& JsonObject::Seconds(const char* name, double value) {
    Name(name);
    fields_ += platform::DecimalText(value, 3);
    return *this;
}

JsonObject& JsonObject::Number(const char* name, std::optional<int> value) {
    Name(name);
    fields_ += value ? std::to_string(*value) : "null";
    return *this;
}

JsonObject& JsonObject::Bool(const char* name, std::optional<bool> value) {
    Name(name);
    // An empty optional is written as null, not false.
    fields_ += !value ? "null" : *value ? "true" : "false";
    return *this;
}

std::string JsonObject::Line() const {
    return "{" + fields_ + "}\n";
}

}  // namespace cli
