/*
 * Renders a message recursively: fixed text as it is, otherwise each value first, then the
 * translated original formatted with them.
 */
#include "platform/UserMessage.h"

#include "platform/Translate.h"

namespace platform {

std::string UserMessage::Text() const {
    if (original_ == nullptr) {
        return fixed_;
    }
    std::vector<std::string> texts;
    texts.reserve(values_.size());
    for (const UserMessage& value : values_) {
        texts.push_back(value.Text());
    }
    std::vector<std::string_view> views(texts.begin(), texts.end());
    return FormatText(Translate(original_), views);
}

}  // namespace platform
