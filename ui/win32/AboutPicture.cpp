// The about window's picture, stored in the program as the resource ABOUT_PICTURE.
#include "resources/AboutPicture.h"

#include <windows.h>

std::span<const unsigned char> AboutPictureJpeg() {
    HRSRC found = FindResourceW(nullptr, L"ABOUT_PICTURE", MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    if (loaded == nullptr) {
        return {};
    }
    return {static_cast<const unsigned char*>(LockResource(loaded)),
            SizeofResource(nullptr, found)};
}
