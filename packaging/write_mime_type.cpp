// Build-time tool: writes the shared-mime-info type of protected files.
//   write_mime_type TEMPLATE OUTPUT
// Every protected file starts with the signature scrambled with the header grade;
// @HEAD_MAGIC@ in TEMPLATE becomes those bytes, taken from the engine itself.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileFormat.h"
#include "engine/Keystream.h"

namespace {

constexpr char kPlaceholder[] = "@HEAD_MAGIC@";

// Each byte as a \xHH escape, which shared-mime-info reads in string values.
std::string ScrambledSignature() {
    unsigned char bytes[HEAD_SIGNATURE_SIZE];
    std::memcpy(bytes, HEAD_SIGNATURE, HEAD_SIGNATURE_SIZE);
    std::int32_t position = 0;
    KeystreamEncode(bytes, static_cast<std::ptrdiff_t>(HEAD_SIGNATURE_SIZE), HEAD_GRADE, position);
    std::string escaped;
    char hex[8];
    for (const unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        escaped += hex;
    }
    return escaped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_mime_type TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const auto at = xml.find(kPlaceholder);
    if (!in || at == std::string::npos) {
        std::fprintf(stderr, "write_mime_type: %s holds no %s\n", argv[1], kPlaceholder);
        return 1;
    }
    xml.replace(at, sizeof kPlaceholder - 1, ScrambledSignature());
    std::ofstream out(argv[2], std::ios::binary);
    out << xml;
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_mime_type: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
