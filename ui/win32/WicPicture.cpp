/*
 * Decodes an encoded picture through WIC into a GDI DIB section. The bytes go through a memory
 * stream, a decoder, the first frame and a conversion to 32-bit BGR, and are then copied into a
 * top-down DIB. Each step that fails returns null.
 */
#include "ui/win32/WicPicture.h"

#include <wincodec.h>

#include "platform/windows/Com.h"

namespace win32 {

using platform::Com;

HBITMAP DecodePicture(std::span<const unsigned char> encoded) {
    Com<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.Out())))) {
        return nullptr;
    }
    // The stream reads the caller's bytes in place, so encoded must stay valid until CopyPixels
    // has run.
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    // Only frame 0 is decoded, so an image with several frames yields its first.
    Com<IWICBitmapSource> bgr;
    // The stream only reads the bytes; WIC takes them as non-const.
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()),
                                            static_cast<DWORD>(encoded.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.Get(), bgr.Out()))) {
        return nullptr;
    }
    UINT width = 0;
    UINT height = 0;
    // An empty image is rejected before any DIB is made.
    if (FAILED(bgr->GetSize(&width, &height)) || width == 0 || height == 0) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC copies
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    // At 32 bits per pixel each row is already DWORD-aligned, so rows need no padding. For
    // example, width 3 gives 12 bytes per row and a buffer of 12 × height.
    const UINT stride = width * 4;
    if (FAILED(bgr->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
        // On success the caller owns the bitmap. On a failed copy it is deleted here.
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace win32
