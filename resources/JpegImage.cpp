#include "resources/JpegImage.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace resources {

namespace {

// libjpeg's own error handling ends the process; this one jumps back to the step
// that called into libjpeg instead.
struct ErrorTrap {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the trap
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// A warning means a cut-off or damaged stream that libjpeg would patch over:
// better no picture than part of one. Trace messages (level >= 0) are dropped.
void WarningFails(j_common_ptr info, int level) {
    if (level < 0) {
        JumpBack(info);
    }
}

jpeg_error_mgr* Arm(ErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpBack;
    trap.manager.emit_message = WarningFails;
    return &trap.manager;
}

// The steps below call setjmp and hold no objects with destructors, so a jump
// back from libjpeg skips nothing that needs cleaning up.

bool StartDecompress(jpeg_decompress_struct* info, ErrorTrap* trap, const unsigned char* data,
                     std::size_t size) {
    if (setjmp(trap->jump) != 0) {
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_RGB;
    if (std::uint64_t{info->image_width} * info->image_height > kMaxJpegPixels) {
        return false;
    }
    jpeg_start_decompress(info);
    return info->output_components == 3;
}

bool ReadRows(jpeg_decompress_struct* info, ErrorTrap* trap, unsigned char* rgb) {
    if (setjmp(trap->jump) != 0) {
        return false;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = rgb + std::size_t{info->output_scanline} * info->output_width * 3;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

bool Compress(jpeg_compress_struct* info, ErrorTrap* trap, unsigned char** out,
              unsigned long* outSize, int width, int height, int components,
              const unsigned char* samples, int quality) {
    if (setjmp(trap->jump) != 0) {
        return false;
    }
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, outSize);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = components;
    info->in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // libjpeg's row type is not const, but it only reads input rows.
        JSAMPROW row = const_cast<unsigned char*>(samples) +
                       std::size_t{info->next_scanline} * static_cast<std::size_t>(width) *
                           static_cast<std::size_t>(components);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

std::optional<DecodedImage> DecodeJpeg(std::span<const unsigned char> bytes) {
    ErrorTrap trap;
    // Zeroed, so destroying it is safe however early creation failed.
    jpeg_decompress_struct info{};
    info.err = Arm(trap);
    std::optional<DecodedImage> image;
    if (StartDecompress(&info, &trap, bytes.data(), bytes.size())) {
        image.emplace();
        image->Width = static_cast<int>(info.output_width);
        image->Height = static_cast<int>(info.output_height);
        image->Rgb.resize(std::size_t{info.output_width} * info.output_height * 3);
        if (!ReadRows(&info, &trap, image->Rgb.data())) {
            image.reset();
        }
    }
    jpeg_destroy_decompress(&info);
    return image;
}

std::vector<unsigned char> EncodeJpeg(int width, int height, int components,
                                      std::span<const unsigned char> samples, int quality) {
    if (width <= 0 || height <= 0 || (components != 1 && components != 3) || quality < 1 ||
        quality > 100 ||
        samples.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(components)) {
        return {};
    }
    ErrorTrap trap;
    jpeg_compress_struct info{};
    info.err = Arm(trap);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char> jpeg;
    if (Compress(&info, &trap, &buffer, &size, width, height, components, samples.data(),
                 quality)) {
        jpeg.assign(buffer, buffer + size);
        // libjpeg allocates the output with malloc and leaves freeing it to us. After a
        // failure (with valid arguments, only lack of memory) the pointer may be stale.
        std::free(buffer);
    }
    jpeg_destroy_compress(&info);
    return jpeg;
}

}  // namespace resources
