#include "platform/Secret.h"

namespace platform {

namespace {

const std::string& NoText() {
    static const std::string none;
    return none;
}

}  // namespace

void Wipe(void* bytes, std::size_t size) {
    // Through volatile, so writes to memory about to be freed are not optimised away.
    volatile unsigned char* cursor = static_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        cursor[i] = 0;
    }
}

Secret::Secret(std::string&& text) : text_(new std::string(text)) {
    Wipe(text);
}

void Secret::WipeAndDelete::operator()(std::string* text) const {
    Wipe(*text);
    delete text;
}

const std::string& Secret::Text() const {
    return text_ ? *text_ : NoText();
}

const std::string& TextOf(const SharedSecret& secret) {
    return secret ? secret->Text() : NoText();
}

}  // namespace platform
