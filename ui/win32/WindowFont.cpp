/*
 * Chooses a face for Chinese interface text and creates fonts with it. FirstFace enumerates the
 * fonts of a charset on the screen DC. ChineseUiFace tries two named faces, then any GB2312 face,
 * then the message font. CreateUiFont asks for that face once per process.
 */
#include "ui/win32/WindowFont.h"

#include "ui/win32/Layout.h"

namespace win32 {

namespace {

// Returning 0 stops the enumeration at the first usable face, and returning 1 moves past a
// vertical one.
int CALLBACK TakeFirstFace(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                           LPARAM context) {
    // Vertical variants ("@SimSun") are for vertical text only.
    if (font->lfFaceName[0] == L'@') {
        return 1;
    }
    *reinterpret_cast<std::wstring*>(context) = font->lfFaceName;
    return 0;
}

// Returns empty when nothing matches. A null face leaves lfFaceName empty, which enumerates every
// face of the charset.
std::wstring FirstFace(BYTE charset, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    if (face != nullptr) {
        lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    }
    std::wstring found;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, TakeFirstFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

std::wstring ChineseUiFace() {
    for (const wchar_t* face : {L"Microsoft YaHei UI", L"Microsoft YaHei"}) {
        if (!FirstFace(GB2312_CHARSET, face).empty()) {
            return face;
        }
    }
    if (std::wstring any = FirstFace(GB2312_CHARSET, nullptr); !any.empty()) {
        return any;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMessageFont.lfFaceName;
}

HFONT CreateUiFont(int pixels, int dpi, bool bold) {
    // The face is chosen on the first call only, so a font installed later goes unseen.
    static const std::wstring face = ChineseUiFace();
    // A negative height asks for the character height rather than the cell height.
    return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

}  // namespace win32
