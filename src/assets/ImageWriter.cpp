/*
 * Writes pixel buffers to PNG and JPEG files through libpng and libjpeg. writePng and
 * writePalettePng check their arguments, open the file and share writePngRows, which sets the
 * header and an optional palette and writes every row in one call. closeAfter folds the close
 * result into the write result. writeJpeg drives libjpeg one row at a time. Both libraries report
 * fatal errors by jumping back to a setjmp point, where the write is abandoned and false is
 * returned.
 */
#include "assets/ImageWriter.h"

#include "platform/DataPath.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace assets {
namespace {

// Writes rows that are already in the file's layout; header set by the caller.
bool writePngRows(std::FILE* file, int width, int height, int colorType, int bitDepth,
                  bool interlaced, int compression, const unsigned char* rows, size_t rowBytes,
                  const unsigned char* paletteRgb, int paletteSize,
                  const unsigned char* paletteAlpha, int alphaCount) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // With no custom error handlers, libpng's fatal errors jump back here. Both structs are
    // destroyed and false is returned; the caller still closes the file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, width, height, bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // The palette arrives as packed RGB triples and is regrouped into png_color. tRNS gives alpha
    // to the first alphaCount entries, and the rest stay opaque.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i)
            palette.push_back({paletteRgb[3 * i], paletteRgb[3 * i + 1], paletteRgb[3 * i + 2]});
        png_set_PLTE(png, info, palette.data(), paletteSize);
        if (alphaCount > 0)
            png_set_tRNS(png, info, paletteAlpha, alphaCount, nullptr);
    }
    std::vector<png_bytep> rowPointers(height);
    // One pointer per row, rowBytes apart: a 16-bit RGB row 10 pixels wide is 60 bytes.
    for (int y = 0; y < height; ++y)
        rowPointers[y] = const_cast<png_bytep>(rows + y * rowBytes);
    png_set_rows(png, info, rowPointers.data());
    // PNG_TRANSFORM_IDENTITY writes rows as given, so 16-bit samples must already be big-endian.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool closeAfter(std::FILE* file, bool written) {
    return std::fclose(file) == 0 && written;
}

} // namespace

int pngColorType(int channels) {
    switch (channels) {
    case 1:
        return PNG_COLOR_TYPE_GRAY;
    case 2:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3:
        return PNG_COLOR_TYPE_RGB;
    case 4:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
        return -1;
    }
}

bool writePng(const char* path, int width, int height, int channels, const unsigned char* pixels,
              const PngWriteOptions& options) {
    int colorType = pngColorType(channels);
    if (colorType < 0 || width <= 0 || height <= 0 ||
        (options.bitDepth != 8 && options.bitDepth != 16))
        return false;
    size_t samples = static_cast<size_t>(width) * channels;
    std::vector<unsigned char> wide;
    const unsigned char* rows = pixels;
    size_t rowBytes = samples;
    if (options.bitDepth == 16) {
        // Big-endian 16-bit samples, each 8-bit value v becoming v * 257.
        wide.resize(samples * height * 2);
        for (size_t i = 0; i < samples * height; ++i) {
            // High byte first, the order PNG stores: 200 becomes 200 * 256 + 200 = 51400.
            wide[2 * i] = pixels[i];
            wide[2 * i + 1] = pixels[i];
        }
        rows = wide.data();
        rowBytes = samples * 2;
    }
    std::FILE* file = std::fopen(platform::nativePath(path).c_str(), "wb");
    if (!file)
        return false;
    bool written =
        writePngRows(file, width, height, colorType, options.bitDepth, options.interlaced,
                     options.compression, rows, rowBytes, nullptr, 0, nullptr, 0);
    return closeAfter(file, written);
}

bool writePalettePng(const char* path, int width, int height, const unsigned char* indices,
                     const unsigned char* paletteRgb, int paletteSize,
                     const unsigned char* paletteAlpha, int alphaCount) {
    if (width <= 0 || height <= 0 || paletteSize < 1 || paletteSize > 256 || alphaCount < 0 ||
        alphaCount > paletteSize)
        return false;
    std::FILE* file = std::fopen(platform::nativePath(path).c_str(), "wb");
    if (!file)
        return false;
    bool written =
        writePngRows(file, width, height, PNG_COLOR_TYPE_PALETTE, 8, false, 6, indices,
                     static_cast<size_t>(width), paletteRgb, paletteSize, paletteAlpha, alphaCount);
    return closeAfter(file, written);
}

namespace {

// manager comes first, so the err pointer libjpeg holds can be cast back to the whole struct to
// reach jump.
struct JpegWriteError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegWriteError*>(cinfo->err)->jump, 1);
}

} // namespace

bool writeJpeg(const char* path, int width, int height, int channels, const unsigned char* pixels,
               int quality) {
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4))
        return false;
    std::FILE* file = std::fopen(platform::nativePath(path).c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    JpegWriteError error;
    cinfo.err = jpeg_std_error(&error.manager);
    // Replaces libjpeg's default exit on fatal errors with a jump back to the setjmp below.
    error.manager.error_exit = jumpOnError;
    // After an error jump the compressor is destroyed and the file is closed here, since the
    // caller only sees false.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    // Four channels are passed as CMYK, not RGBA.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // TRUE forces the quantisation values into baseline's 8-bit range.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    size_t rowBytes = static_cast<size_t>(width) * channels;
    // next_scanline advances with each row written, so this walks the rows top to bottom.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace assets
