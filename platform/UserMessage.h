// A user text kept so it can be shown again in another language: its original
// and the values of its placeholders, themselves messages or fixed texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class UserMessage {
  public:
    UserMessage() = default;
    // Shown as it is in every language: a name, the system's reason for a failure.
    // Implicit, so such a text fills a placeholder as it is.
    UserMessage(std::string fixed) : fixed_(std::move(fixed)) {}
    // `original`, a catalog's text that lives as long as the program, its "%s"
    // filled in order by `values`.
    UserMessage(const char* original, std::vector<UserMessage> values = {})
        : original_(original), values_(std::move(values)) {}

    // In the current language.
    std::string Text() const;

  private:
    const char* original_ = nullptr;
    std::string fixed_;
    std::vector<UserMessage> values_;
};

}  // namespace platform
