// Results for scripts: one JSON object a line, the same whatever the language.
#pragma once

#include <optional>
#include <string>

namespace cli {

// `text` as a JSON string, quotes included. Valid UTF-8 is kept (control
// characters escaped); each byte that is not UTF-8 becomes \udcXX, the code point
// U+DC00 plus the byte (0x80..0xFF), which no UTF-8 text holds: the same escape
// Python's "surrogateescape" reads back into the original bytes.
std::string JsonString(const std::string& text);

// An object built field by field, in the order given, written as one line.
class JsonObject {
  public:
    JsonObject& Text(const char* name, const std::string& value);
    JsonObject& Text(const char* name, const std::optional<std::string>& value);
    // Fixed-point with three decimals, whatever the locale.
    JsonObject& Seconds(const char* name, double value);
    JsonObject& Number(const char* name, std::optional<int> value);
    JsonObject& Bool(const char* name, std::optional<bool> value);
    // "{...}\n"
    std::string Line() const;

  private:
    void Name(const char* name);

    std::string fields_;
};

}  // namespace cli
