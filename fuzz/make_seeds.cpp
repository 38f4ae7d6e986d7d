// Writes the seed corpus of the fuzz targets: small sound files of every
// kind the readers meet. Usage: fuzz_seeds DIR (makes DIR/fuzz_ebr,
// DIR/fuzz_jpeg, DIR/fuzz_png).
#include "assets/ImageWriter.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace {

// Fills width × height × channels bytes with (i * 13) ^ (i >> 5), kept to its low byte, so every
// seed is the same bytes on every run and its samples vary. For example, i = 1 gives 13, and i =
// 32 gives 416 ^ 1 = 417, which stores 161.
std::vector<unsigned char> gradient(int width, int height, int channels) {
    std::vector<unsigned char> pixels(std::size_t(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 13) ^ (i >> 5));
    return pixels;
}

// Writes the bytes as they are, in binary mode, over any existing file of that name.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// .ebr ----------------------------------------------------------------------

struct Ebr {
    std::string bytes;
    // Writes little-endian, low byte first: 1 becomes 01 00 00 00. A negative value goes through
    // its unsigned two's-complement form.
    Ebr& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Copies the float's bit pattern unchanged into an int, so 1.0f is written as 0x3F800000, as
    // the bytes 00 00 80 3F.
    Ebr& f32(float v) {
        std::int32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    // Writes the vertex count (five floats a vertex), the triangle count (three indices each), the
    // name's length, the name with no terminator, all the floats, then all the indices.
    Ebr& mesh(const std::vector<float>& xyzuv, const std::vector<int>& indices,
              const std::string& name) {
        i32(std::int32_t(xyzuv.size() / 5)).i32(std::int32_t(indices.size() / 3));
        i32(std::int32_t(name.size()));
        bytes += name;
        for (float v : xyzuv)
            f32(v);
        for (int i : indices)
            i32(i);
        return *this;
    }
};

// empty.ebr holds only a mesh count of 0. triangle.ebr is 15 floats, so 3 vertices and 1 triangle.
// two.ebr holds a 4-vertex, 2-triangle quad and a reversed triangle with a 100-byte name.
void writeEbrSeeds(const std::string& dir) {
    std::vector<float> triangle = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    std::vector<float> quad = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    writeBytes(dir + "/empty.ebr", Ebr().i32(0).bytes);
    writeBytes(dir + "/triangle.ebr", Ebr().i32(1).mesh(triangle, {0, 1, 2}, "tri").bytes);
    writeBytes(dir + "/two.ebr", Ebr()
                                     .i32(2)
                                     .mesh(quad, {0, 1, 2, 1, 3, 2}, "quad")
                                     .mesh(triangle, {2, 1, 0}, std::string(100, 'n'))
                                     .bytes);
    // A small grid, the shape of the demo's spheres and tori.
    std::vector<float> grid;
    std::vector<int> indices;
    // With n = 6 there are 36 vertices and 5 × 5 cells of two triangles each: 50 triangles, 150
    // indices.
    const int n = 6;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            grid.insert(grid.end(), {float(x), float(y), float((x * y) % 3), x / 5.0f, y / 5.0f});
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            // Each cell is (i, i+1, i+n) and (i+1, i+n+1, i+n); the cell at x = 0, y = 0 gives (0,
            // 1, 6) and (1, 7, 6).
            int i = y * n + x;
            indices.insert(indices.end(), {i, i + 1, i + n, i + 1, i + n + 1, i + n});
        }
    writeBytes(dir + "/grid.ebr", Ebr().i32(1).mesh(grid, indices, "grid").bytes);
}

// JPEG ----------------------------------------------------------------------

struct JpegOptions {
    bool progressive = false;
    bool arithmetic = false;
    // 0 leaves libjpeg's default of no restart markers; 1 puts one after every row of MCUs.
    int restartRows = 0;
    bool optimize = false;
    // Only used with three channels: it gives luma the same 1 × 1 sampling as chroma (4:4:4).
    bool fullChroma = false;
};

// The manager must stay the first member: libjpeg hands back only the pointer stored in cinfo.err,
// and jumpOnError casts that pointer to the whole struct.
struct JumpingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Stands in for libjpeg's error_exit, which would otherwise end the process; it jumps back to the
// setjmp in writeCodedJpeg.
void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JumpingErrors*>(cinfo->err)->jump, 1);
}

// The coding options ImageWriter does not offer, straight through libjpeg.
bool writeCodedJpeg(const std::string& path, int width, int height, int channels,
                    const JpegOptions& options) {
    std::vector<unsigned char> pixels = gradient(width, height, channels);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    JumpingErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    // Any libjpeg error in the steps below returns here with 1; the compressor is destroyed and
    // the file closed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = channels;
    // jpeg_set_defaults reads in_color_space, so the colour space is set first. Every option after
    // that call is set afterwards, because the call would reset it.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = options.restartRows;
    cinfo.optimize_coding = options.optimize ? TRUE : FALSE;
    // After the defaults, an RGB input is coded as YCbCr, and component 0 is luma.
    if (options.fullChroma && channels == 3)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows lie width × channels bytes apart: row 2 of a 24-wide RGB picture starts at byte
        // 144.
        JSAMPROW row = pixels.data() + std::size_t(cinfo.next_scanline) * width * channels;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// Each result is ANDed into ok, so one failed file does not stop the others from being written.
// The plain seeds are 13 × 9, sizes that are not multiples of 8.
bool writeJpegSeeds(const std::string& dir) {
    bool ok = true;
    for (int channels : {1, 3, 4}) {
        std::vector<unsigned char> pixels = gradient(13, 9, channels);
        std::string path = dir + "/plain" + std::to_string(channels) + ".jpg";
        ok &= assets::writeJpeg(path.c_str(), 13, 9, channels, pixels.data(), 80);
    }
    // The fields are progressive, arithmetic, restartRows, optimize and fullChroma, in that order.
    ok &= writeCodedJpeg(dir + "/progressive.jpg", 24, 17, 3, {true, false, 0, false, false});
    ok &= writeCodedJpeg(dir + "/progressive-grey.jpg", 16, 16, 1, {true, false, 0, false, false});
    ok &= writeCodedJpeg(dir + "/arithmetic.jpg", 16, 16, 3, {false, true, 0, false, false});
    ok &= writeCodedJpeg(dir + "/restarts.jpg", 16, 40, 3, {false, false, 1, false, false});
    ok &= writeCodedJpeg(dir + "/optimized-444.jpg", 10, 10, 3, {false, false, 0, true, true});
    ok &= writeCodedJpeg(dir + "/progressive-cmyk.jpg", 8, 8, 4, {true, false, 0, false, false});
    return ok;
}

// PNG -----------------------------------------------------------------------

struct PngOptions {
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    bool gamma = false;
    bool transparentColour = false;
    int paletteSize = 0;
};

// A palette image has one channel, its indices. Every type not listed, RGB with alpha among them,
// counts as 4.
int channelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Bit depths, gAMA and tRNS forms that ImageWriter does not offer. A
// palette needs all 2^bitDepth entries, since the pixels use every index.
bool writeRawPng(const std::string& path, int width, int height, const PngOptions& options) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Rounds the bits of a row up to whole bytes: 11 one-bit grey pixels take (11 + 7) / 8 = 2
    // bytes, and 4 sixteen-bit RGB pixels take 24.
    int rowBytes = (width * channelsOf(options.colorType) * options.bitDepth + 7) / 8;
    // The gradient fills the packed rows as raw bytes, whatever the bit depth.
    std::vector<unsigned char> pixels = gradient(rowBytes, height, 1);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    // Reached when either struct could not be made, or when libpng reports an error in any call
    // below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, options.bitDepth, options.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int i = 0; i < options.paletteSize; ++i)
        palette.push_back({png_byte(i * 30), png_byte(255 - i * 30), png_byte(i * 7)});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (options.gamma)
        png_set_gAMA(png, info, 1.0 / 1.8);
    if (options.transparentColour) {
        // libpng's order here is index, red, green, blue, grey. A grey image gets 1 as its
        // transparent sample, and an RGB image gets (1, 2, 3).
        png_color_16 colour = {0, 1, 2, 3, 1};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_set_rows(png, info, rows.data());
    // The identity transform writes the rows exactly as packed above.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writePngSeeds(const std::string& dir) {
    bool ok = true;
    for (int channels : {1, 2, 3, 4}) {
        std::vector<unsigned char> pixels = gradient(7, 5, channels);
        std::string name = dir + "/plain" + std::to_string(channels);
        ok &= assets::writePng((name + ".png").c_str(), 7, 5, channels, pixels.data());
        ok &= assets::writePng((name + "-16.png").c_str(), 7, 5, channels, pixels.data(),
                               {16, false, 6});
        ok &= assets::writePng((name + "-adam7.png").c_str(), 9, 9, channels, pixels.data(),
                               {8, true, 6});
    }
    const unsigned char paletteRgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    const unsigned char paletteAlpha[] = {0, 128};
    // Taken modulo 4, the indices run 0 to 3, one for each of the four palette entries.
    std::vector<unsigned char> indices = gradient(6, 4, 1);
    for (unsigned char& i : indices)
        i %= 4;
    ok &= assets::writePalettePng((dir + "/palette.png").c_str(), 6, 4, indices.data(), paletteRgb,
                                  4, paletteAlpha, 0);
    ok &= assets::writePalettePng((dir + "/palette-trns.png").c_str(), 6, 4, indices.data(),
                                  paletteRgb, 4, paletteAlpha, 2);
    // Fields not given keep their defaults: no interlacing, no gAMA, no tRNS, no palette.
    ok &= writeRawPng(dir + "/grey1.png", 11, 3, {1, PNG_COLOR_TYPE_GRAY});
    ok &= writeRawPng(dir + "/grey2-adam7.png", 9, 9, {2, PNG_COLOR_TYPE_GRAY, true});
    ok &= writeRawPng(dir + "/grey4-trns.png", 5, 5, {4, PNG_COLOR_TYPE_GRAY, false, false, true});
    ok &= writeRawPng(dir + "/palette4.png", 7, 3,
                      {4, PNG_COLOR_TYPE_PALETTE, false, false, false, 16});
    ok &=
        writeRawPng(dir + "/rgb-gamma-trns.png", 4, 4, {8, PNG_COLOR_TYPE_RGB, false, true, true});
    ok &= writeRawPng(dir + "/rgb16-trns.png", 4, 4, {16, PNG_COLOR_TYPE_RGB, false, false, true});
    return ok;
}

} // namespace

// Returns 2 on wrong usage, 1 if any JPEG or PNG seed failed, and 0 otherwise. The .ebr writer
// reports no result, so it never sets the exit code.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::string root = argv[1];
    // The writers open files inside these folders, so the folders must exist first.
    for (const char* target : {"fuzz_ebr", "fuzz_jpeg", "fuzz_png"})
        fs::create_directories(root + "/" + target);
    writeEbrSeeds(root + "/fuzz_ebr");
    bool ok = writeJpegSeeds(root + "/fuzz_jpeg");
    ok &= writePngSeeds(root + "/fuzz_png");
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: some seeds could not be written\n");
    return ok ? 0 : 1;
}
