/*
 * Decodes PNG files with libpng into tightly packed 8-bit RGB or RGBA rows and uploads them as GL
 * textures. decodePng creates and always destroys the libpng structs, while readPngImage reads
 * under setjmp, with what must outlive a longjmp kept in PngDecode. uploadPngTexture resamples the
 * picture to a size the GL takes and uploads it under a tight pixel store. Decoding needs no GL
 * context; uploading needs a current one.
 */
#include "assets/PngTexture.h"

#include "gl/GL.h"
#include "platform/DataPath.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>

namespace {

// libpng cannot work with display gammas far outside what screens have.
constexpr double kLowestGamma = 0.1;
// viewingGamma turns any value outside kLowestGamma .. kHighestGamma into 0, meaning no
// correction.
constexpr double kHighestGamma = 10.0;

// The gamma a file without gAMA or sRGB is taken to have: that of sRGB.
constexpr double kDefaultFileGamma = 1.0 / 2.2;

// Everything one decode changes lives here, outside the frame that calls
// setjmp, so that it is still valid after libpng's longjmp.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

// An sRGB chunk keeps the 1/2.2 default even when gAMA is present; otherwise a gAMA value replaces
// it. Called before png_read_update_info, where it takes effect.
void correctGamma(png_structp png, png_infop info, double screenGamma) {
    if (screenGamma <= 0)
        return;
    double fileGamma = kDefaultFileGamma;
    int intent;
    double stated;
    if (!png_get_sRGB(png, info, &intent) && png_get_gAMA(png, info, &stated))
        fileGamma = stated;
    png_set_gamma(png, screenGamma, fileGamma);
}

// Asks libpng for 8-bit RGB or RGBA rows, whatever the file holds.
void requestRgb(png_structp png, png_infop info) {
    // Grey with alpha comes out RGBA; interlace handling lets png_read_image put the passes
    // together.
    png_set_expand(png); // palette to RGB, small grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
}

// The picture's pixels and its row pointers; false when the memory for them
// cannot be had (a picture near the pixel limit takes 256 MiB).
bool sizeBuffers(PngDecode& decode, PngImage& image, std::size_t bytes) {
    try {
        image.pixels.resize(bytes);
        decode.rows.resize(std::size_t(image.height));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool readPngImage(PngDecode& decode, std::FILE* file, PngImage& image, double screenGamma,
                  long maxPixels) {
    // libpng jumps back here on any error, failing the decode; nothing set later in this frame is
    // used after the jump.
    if (setjmp(png_jmpbuf(decode.png)))
        return false;
    png_init_io(decode.png, file);
    png_read_info(decode.png, decode.info);
    png_uint_32 width = png_get_image_width(decode.png, decode.info);
    png_uint_32 height = png_get_image_height(decode.png, decode.info);
    // Refused before anything is sized by the picture.
    if (std::uint64_t(width) * height > std::uint64_t(maxPixels))
        return false;
    requestRgb(decode.png, decode.info);
    correctGamma(decode.png, decode.info, screenGamma);
    // Applies the requested transformations, so channels and row bytes describe the rows
    // delivered.
    png_read_update_info(decode.png, decode.info);
    int channels = png_get_channels(decode.png, decode.info);
    std::size_t rowBytes = png_get_rowbytes(decode.png, decode.info);
    // rowBytes equal to width × channels means one byte per sample, as PngImage requires.
    if ((channels != 3 && channels != 4) || rowBytes != std::size_t(width) * channels)
        return false;
    image.width = int(width);
    image.height = int(height);
    image.channels = channels;
    if (!sizeBuffers(decode, image, rowBytes * height))
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
        decode.rows[y] = image.pixels.data() + y * rowBytes;
    png_read_image(decode.png, decode.rows.data());
    // Reads the chunks after the image data; an error there still jumps back and fails the decode.
    png_read_end(decode.png, nullptr);
    return true;
}

// GL 2.0 and later take any size; atoi reads the major number leading GL_VERSION, 2 for "2.1".
// Older GLs need the extension, found as a substring; with no strings the answer is false.
bool takesAnyTextureSize() {
    auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::atoi(version) >= 2)
        return true;
    auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
}

} // namespace

// Alignment 1 is the tight setting; every other value is 0. Each push must meet popPixelStore on
// every path, early returns included.
void pushTightPixelStore() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum alignment : {GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT})
        glPixelStorei(alignment, 1);
    for (GLenum zero :
         {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SWAP_BYTES,
          GL_UNPACK_LSB_FIRST, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
          GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST})
        glPixelStorei(zero, 0);
}

void popPixelStore() {
    glPopClientAttrib();
}

double viewingGamma() {
    const char* text = std::getenv("VIEWING_GAMMA");
    if (!text)
        return 0;
    char* end;
    double gamma = std::strtod(text, &end);
    bool usable = end != text && gamma >= kLowestGamma && gamma <= kHighestGamma;
    return usable ? gamma : 0;
}

// Once created, the structs are destroyed on every path, and a failed decode clears an image a
// jump may have left half filled.
bool decodePng(std::FILE* file, PngImage& image, double screenGamma, long maxPixels) {
    image = PngImage{};
    PngDecode decode;
    // libpng's default handlers print "libpng error: ..." and "libpng warning: ...".
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!decode.png)
        return false;
    decode.info = png_create_info_struct(decode.png);
    bool decoded = decode.info && readPngImage(decode, file, image, screenGamma, maxPixels);
    png_destroy_read_struct(&decode.png, &decode.info, nullptr);
    if (!decoded)
        image = PngImage{};
    return decoded;
}

// With powers of two only, 600 becomes 512: power doubles while it is at most 300. A maxSize of 0
// sets no limit, and with powers of two a side of 0 becomes 1.
void fitTextureSize(int& width, int& height, int maxSize, bool powersOfTwoOnly) {
    for (int* side : {&width, &height}) {
        if (maxSize > 0 && *side > maxSize)
            *side = maxSize;
        if (powersOfTwoOnly) {
            int power = 1;
            while (power <= *side / 2)
                power *= 2;
            *side = power;
        }
    }
}

// maxSize starts at 0, no limit, in case the query sets nothing. A 600 × 300 picture on a GL
// limited to powers of two is resampled to 512 × 256.
unsigned int uploadPngTexture(const PngImage& image) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    int width = image.width, height = image.height;
    fitTextureSize(width, height, maxSize, !takesAnyTextureSize());
    GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    pushTightPixelStore();
    const unsigned char* pixels = image.pixels.data();
    std::vector<unsigned char> scaled;
    if (width != image.width || height != image.height) {
        try {
            scaled.resize(std::size_t(width) * std::size_t(height) * std::size_t(image.channels));
        } catch (const std::bad_alloc&) {
            popPixelStore(); // no memory to scale it in: no texture, as for a failed file
            glDeleteTextures(1, &name);
            return 0;
        }
        gluScaleImage(format, image.width, image.height, GL_UNSIGNED_BYTE, pixels, width, height,
                      GL_UNSIGNED_BYTE, scaled.data());
        pixels = scaled.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    popPixelStore();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// decodePng uses its default limit, kMaxPngPixels; the file is closed whether or not it decoded.
bool readPngFile(const char* path, PngImage& image, double screenGamma) {
    image = PngImage{};
    std::FILE* file = platform::openDataFile(path, "rb");
    if (!file)
        return false;
    bool decoded = decodePng(file, image, screenGamma);
    std::fclose(file);
    return decoded;
}

// info is filled before the upload, so it holds the picture's size even when uploadPngTexture
// returns 0.
unsigned int loadPngTexture(const char* path, PngInfo& info) {
    info = PngInfo{};
    PngImage image;
    if (!readPngFile(path, image, viewingGamma()))
        return 0;
    info.width = image.width;
    info.height = image.height;
    return uploadPngTexture(image);
}
