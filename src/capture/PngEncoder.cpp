/*
 * Encodes pictures into one reused output buffer, with libpng drawing its memory from a reused
 * arena. The constructor checks the settings and sizes rows, arena and out for the worst case.
 * encode points rows into the caller's pixels, reversed when bottomUp, resets the arena, and has
 * writePicture drive libpng through the Callbacks below. Any libpng error, running out of output
 * room among them, jumps back into writePicture and makes encode fail with size 0. writeFile then
 * stores the bytes.
 */
#include "capture/PngEncoder.h"

#include "assets/ImageWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <png.h>
#include <zlib.h>

namespace {

// libpng's and zlib's working memory for one picture: the deflate window
// and hash tables (256 KB at most), libpng's row buffers (a few rows) and
// its structures, with room to spare.
constexpr std::size_t fixedArena = 1u << 20;
constexpr std::size_t rowsInArena = 8;
constexpr std::size_t alignment = 16;

int filterMask(PngEncoder::Filters filters) {
    switch (filters) {
    case PngEncoder::Filters::Up:
        return PNG_FILTER_UP;
    case PngEncoder::Filters::None:
        return PNG_FILTER_NONE;
    default:
        return PNG_ALL_FILTERS;
    }
}

// libpng reports a failure by jumping back to encode; nothing is printed.
[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

} // namespace

PngEncoder::PngEncoder(int pictureWidth, int pictureHeight, int pictureChannels,
                       int compressionLevel, Filters rowFilters)
    : width(pictureWidth), height(pictureHeight), channels(pictureChannels),
      compression(compressionLevel), filters(rowFilters) {
    // A row may take at most 1 << 24 bytes (width times channels) and the height at most 1 << 24
    // rows; channel counts pngColorType refuses fail too. ready then stays false.
    if (width <= 0 || height <= 0 || assets::pngColorType(channels) < 0 || compression < 0 ||
        compression > 9 || width > (1 << 24) / channels || height > (1 << 24))
        return;
    rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    rows.resize(static_cast<std::size_t>(height));
    // Each of the rowsInArena row-sized blocks gets alignment bytes of slack for the rounding in
    // allocate.
    arena.resize(fixedArena + rowsInArena * (rowBytes + alignment));
    // The largest file: every row stored, in IDAT chunks of libpng's 8 KB
    // buffer, behind the signature and the header.
    const std::size_t raw = (rowBytes + 1) * static_cast<std::size_t>(height);
    // For 640x480 RGB, raw is 1921 * 480 = 922080 bytes. raw / 8192 * 12 = 1344 bytes covers the
    // length, type and CRC of each 8 KB IDAT chunk, and 4096 covers the signature, header and end.
    out.resize(compressBound(static_cast<uLong>(raw)) + raw / 8192 * 12 + 4096);
    ready = true;
}

struct PngEncoder::Callbacks {
    static png_voidp allocate(png_structp png, png_alloc_size_t size);
    static void release(png_structp png, png_voidp block);
    static void append(png_structp png, png_bytep bytes, png_size_t size);
};

png_voidp PngEncoder::Callbacks::allocate(png_structp png, png_alloc_size_t size) {
    auto* self = static_cast<PngEncoder*>(png_get_mem_ptr(png));
    // Sizes round up to a multiple of 16, e.g. 100 becomes 112, so every block stays aligned;
    // blocks are handed out one after another and never reused within a picture.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (self->arenaUsed + rounded <= self->arena.size()) {
        void* block = self->arena.data() + self->arenaUsed;
        self->arenaUsed += rounded;
        return block;
    }
    // Blocks that do not fit come from the heap; release tells the two apart by address.
    return ::operator new(size, std::nothrow); // beyond the arena: counted, and freed
}

void PngEncoder::Callbacks::release(png_structp png, png_voidp block) {
    auto* self = static_cast<PngEncoder*>(png_get_mem_ptr(png));
    const auto* byte = static_cast<const unsigned char*>(block);
    if (byte >= self->arena.data() && byte < self->arena.data() + self->arena.size())
        return; // the whole arena is taken back at the next picture
    ::operator delete(block);
}

void PngEncoder::Callbacks::append(png_structp png, png_bytep bytes, png_size_t size) {
    auto* self = static_cast<PngEncoder*>(png_get_io_ptr(png));
    // used never exceeds out.size(), so the subtraction cannot wrap.
    if (size > self->out.size() - self->used) {
        self->overflowed = true;
        // png_error does not return: onError jumps back into writePicture, which then returns
        // false.
        png_error(png, "out of room");
    }
    std::copy(bytes, bytes + size, self->out.begin() + static_cast<std::ptrdiff_t>(self->used));
    self->used += size;
}

bool PngEncoder::encode(const unsigned char* pixels, bool bottomUp) {
    used = 0;
    if (!ready || !pixels)
        return false;
    for (int y = 0; y < height; ++y) {
        // With bottomUp and height 480, rows[0] points at memory row 479, so libpng always gets
        // the top row first.
        const int source = bottomUp ? height - 1 - y : y;
        rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(source) * rowBytes;
    }
    // Resetting arenaUsed takes back all of the previous picture's arena at once; writePicture has
    // already destroyed the png struct that used it.
    arenaUsed = 0;
    overflowed = false;
    if (writePicture() && !overflowed)
        return true;
    used = 0;
    return false;
}

bool PngEncoder::writePicture() {
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, this, onError, onWarning,
                                                this, &Callbacks::allocate, &Callbacks::release);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // volatile because it is set after setjmp and read after a possible longjmp, where a
    // non-volatile local's value would be indeterminate.
    volatile bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, this, &Callbacks::append, nullptr);
        png_set_compression_level(png, compression);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filterMask(filters));
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, assets::pngColorType(channels), PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, const_cast<png_bytepp>(rows.data()));
        png_write_end(png, nullptr);
        written = true;
    }
    // Runs after success and after a jump alike, so the heap blocks beyond the arena are released
    // every picture.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}

bool PngEncoder::writeFile(const char* path) const {
    // used is 0 after a failed encode or before any, so there is nothing to write.
    if (used == 0)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = std::fwrite(out.data(), 1, used, file) == used;
    // fclose is checked too, since buffered bytes may fail to reach the file only when it flushes.
    return std::fclose(file) == 0 && written;
}
