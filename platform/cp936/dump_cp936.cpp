// Writes Windows' own code page 936 as text: one line "UUUU BYTES" (hexadecimal)
// for every BMP code point that WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS)
// encodes without falling back to the default character. Code points it refuses,
// and the surrogates, which are no characters on their own, have no line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

int main() {
    // Lines end in LF whatever the platform.
    _setmode(_fileno(stdout), _O_BINARY);
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        const auto wide = static_cast<wchar_t>(code);
        char bytes[8] = {};
        BOOL usedDefault = FALSE;
        const int count =
            WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes,
                                static_cast<int>(sizeof bytes), nullptr, &usedDefault);
        if (count <= 0 || usedDefault) {
            continue;
        }
        std::printf("%04X ", code);
        for (int i = 0; i < count; ++i) {
            std::printf("%02X", static_cast<unsigned char>(bytes[i]));
        }
        std::printf("\n");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
