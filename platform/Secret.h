// A password's one owner. Its bytes live in a single buffer that is never copied
// (a move passes the buffer on) and is overwritten before it is freed, so no
// stale copy of the password stays behind in memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// Overwrites `size` bytes in a way the compiler may not leave out.
void Wipe(void* bytes, std::size_t size);

// Overwrites every character `text` holds, up to its capacity (a line end or a
// tail cut off earlier is still there), and empties it.
template <class Char>
void Wipe(std::basic_string<Char>& text) {
    text.resize(text.capacity());
    Wipe(text.data(), text.size() * sizeof(Char));
    text.clear();
}

class Secret {
  public:
    Secret() = default;
    // Takes the text over into its own buffer; `text` is wiped.
    explicit Secret(std::string&& text);

    // Empty after a move, and when there is no secret.
    const std::string& Text() const;
    bool Empty() const { return Text().empty(); }

  private:
    struct WipeAndDelete {
        void operator()(std::string* text) const;
    };
    std::unique_ptr<std::string, WipeAndDelete> text_;
};

// A secret read by several holders (the window, a running batch, its jobs): still
// one buffer, wiped when the last holder lets go; none when the pointer is empty.
using SharedSecret = std::shared_ptr<const Secret>;

// The text of a shared secret; empty when there is none.
const std::string& TextOf(const SharedSecret& secret);

}  // namespace platform
