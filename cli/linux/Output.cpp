#include "cli/Output.h"

#include "platform/File.h"

namespace cli {

int WriteText(int fd, std::string_view text) {
    return platform::WriteAllTo(fd, text.data(), text.size());
}

// Linux text is UTF-8 everywhere already.
void KeepStandardOutputUtf8() {}

}  // namespace cli
