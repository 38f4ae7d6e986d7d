// JPEG files decoded into tightly packed 8-bit pixel rows, over libjpeg
// (API version 62) with its default decompression parameters.
//
// Damaged data never ends the process: libjpeg's fatal errors are caught and
// the picture is refused. Its messages still go to standard error; warnings
// (a truncated file, stray bytes) do not stop decoding, so a truncated file
// still gives a picture of the full size its header states.
#pragma once

#include <cstdio>
#include <memory>

struct jpeg_decompress_struct;

// A decoded picture: height rows of rowStride bytes, top row first, each row
// left to right, right after the previous one. rowStride is components ×
// width: 3 (R, G, B) for a colour file, 1 for grey, 4 for CMYK as the file
// stores it (Adobe's inverted inks: 255 is no ink).
struct JpegImage {
    JpegImage() = default;
    ~JpegImage();
    JpegImage(const JpegImage&) = delete;
    JpegImage& operator=(const JpegImage&) = delete;

    int rowStride = 0;
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr; // owned
};

// Pictures with more pixels than this are refused instead of decoded, so a
// small file whose header claims a huge picture cannot take all memory.
constexpr long kMaxJpegPixels = 8192L * 8192L;

// Decodes the file ("Data\x" names are fine). A missing file, data libjpeg
// rejects, or a picture it refuses shows "Unable to load JPG File!" with the
// path as caption and gives null.
std::unique_ptr<JpegImage> loadJpeg(const char* path);

// Decodes the file ("Data\x" names are fine), shows nothing: null when it
// is missing or readJpeg refuses it.
std::unique_ptr<JpegImage> readJpegFile(const char* path);

// Decodes from an open file, shows nothing. Null when libjpeg rejects the
// data, the picture has more than maxPixels pixels, or it has other than 1,
// 3 or 4 components, or memory runs out.
std::unique_ptr<JpegImage> readJpeg(std::FILE* file, long maxPixels = kMaxJpegPixels);

// The decoding step of readJpeg: reads the header, decompresses into image
// and finishes. cinfo must carry the recovering error manager readJpeg
// installs. FALSE when the picture is refused; otherwise the result of
// jpeg_finish_decompress.
int decodeJpeg(jpeg_decompress_struct* cinfo, JpegImage* image, long maxPixels = kMaxJpegPixels);

// Turns grey and CMYK pictures into RGB (3 bytes a pixel); RGB ones stay as
// they are. False when memory runs out; the picture is then unchanged.
bool convertJpegToRgb(JpegImage& image);
