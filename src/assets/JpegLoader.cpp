#include "assets/JpegLoader.h"

#include "platform/DataPath.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <jpeglib.h>
#include <new>

JpegImage::~JpegImage() {
    delete[] pixels;
}

namespace {

// A progressive file can hold thousands of tiny scans, each one a pass over
// the whole picture; no real file needs more than a few dozen.
constexpr int kMaxScans = 500;

// libjpeg hands us at most a couple of rows per call; asking for a few more
// costs nothing.
constexpr int kRowsPerCall = 16;

struct RecoveringErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void abandonDecode(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<RecoveringErrors*>(cinfo->err)->jump, 1);
}

// libjpeg's fatal errors: say what went wrong as libjpeg would, then give up
// this file instead of the process.
[[noreturn]] void failWithMessage(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    abandonDecode(cinfo);
}

void limitScans(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && decompress->input_scan_number > kMaxScans) {
        std::fprintf(stderr, "JPEG file has more than %d scans\n", kMaxScans);
        abandonDecode(cinfo);
    }
}

// Everything one decode changes lives here, outside the frame that calls
// setjmp, so that it is still valid after a longjmp.
struct JpegDecode {
    jpeg_decompress_struct cinfo;
    RecoveringErrors errors;
    jpeg_progress_mgr progress;
};

bool runDecode(JpegDecode& decode, std::FILE* file, JpegImage& image, long maxPixels) {
    if (setjmp(decode.errors.jump))
        return false;
    jpeg_create_decompress(&decode.cinfo);
    jpeg_stdio_src(&decode.cinfo, file);
    decode.cinfo.progress = &decode.progress;
    return decodeJpeg(&decode.cinfo, &image, maxPixels) != FALSE;
}

unsigned char inkToLight(unsigned ink, unsigned black) {
    return static_cast<unsigned char>((ink * black + 127) / 255);
}

} // namespace

int decodeJpeg(jpeg_decompress_struct* cinfo, JpegImage* image, long maxPixels) {
    jpeg_read_header(cinfo, TRUE);
    // Refused before libjpeg sizes its own buffers by the picture.
    if (std::uint64_t(cinfo->image_width) * cinfo->image_height > std::uint64_t(maxPixels))
        return FALSE;
    jpeg_start_decompress(cinfo);
    int components = cinfo->output_components;
    if (components != 1 && components != 3 && components != 4)
        return FALSE;
    image->width = int(cinfo->output_width);
    image->height = int(cinfo->output_height);
    image->rowStride = components * image->width;
    image->pixels = new (
        std::nothrow) unsigned char[std::size_t(image->rowStride) * std::size_t(image->height)];
    if (!image->pixels)
        return FALSE;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo->output_scanline < cinfo->output_height) {
        JDIMENSION first = cinfo->output_scanline;
        JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, cinfo->output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = image->pixels + std::size_t(first + i) * std::size_t(image->rowStride);
        // May give fewer rows than asked for; the loop asks again for the rest.
        jpeg_read_scanlines(cinfo, rows, count);
    }
    return jpeg_finish_decompress(cinfo);
}

std::unique_ptr<JpegImage> readJpeg(std::FILE* file, long maxPixels) {
    JpegDecode decode{};
    decode.cinfo.err = jpeg_std_error(&decode.errors.manager);
    decode.errors.manager.error_exit = failWithMessage;
    decode.progress.progress_monitor = limitScans;
    std::unique_ptr<JpegImage> image(new (std::nothrow) JpegImage());
    if (!image)
        return nullptr;
    bool decoded = runDecode(decode, file, *image, maxPixels);
    jpeg_destroy_decompress(&decode.cinfo);
    if (!decoded)
        return nullptr;
    return image;
}

std::unique_ptr<JpegImage> readJpegFile(const char* path) {
    std::unique_ptr<JpegImage> image;
    if (std::FILE* file = platform::openDataFile(path, "rb")) {
        image = readJpeg(file);
        std::fclose(file);
    }
    return image;
}

std::unique_ptr<JpegImage> loadJpeg(const char* path) {
    std::unique_ptr<JpegImage> image = readJpegFile(path);
    if (!image)
        platform::showMessageBox(nullptr, "Unable to load JPG File!", path,
                                 platform::MessageIcon::None);
    return image;
}

bool convertJpegToRgb(JpegImage& image) {
    int components = image.width > 0 ? image.rowStride / image.width : 3;
    if (components == 3)
        return true;
    if (components != 1 && components != 4)
        return false;
    std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    auto* rgb = new (std::nothrow) unsigned char[3 * count];
    if (!rgb)
        return false;
    const unsigned char* from = image.pixels;
    for (std::size_t i = 0; i < count; ++i, from += components) {
        unsigned char* to = rgb + 3 * i;
        if (components == 1) {
            to[0] = to[1] = to[2] = from[0];
        } else {
            // Inverted inks, as Adobe writes them and libjpeg hands them on:
            // the light left is the ink value times the black value.
            to[0] = inkToLight(from[0], from[3]);
            to[1] = inkToLight(from[1], from[3]);
            to[2] = inkToLight(from[2], from[3]);
        }
    }
    delete[] image.pixels;
    image.pixels = rgb;
    image.rowStride = 3 * image.width;
    return true;
}
