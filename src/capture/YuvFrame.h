// A frame turned from RGB into the planar YUV 4:2:0 that the video is
// encoded in (BT.601 coefficients, studio range), so that ffmpeg hands it to
// the encoder as it comes: half the RGB's bytes through the pipe, and
// none of ffmpeg's own conversion, which cost nearly as much as x264's
// fastest preset at 1920 x 1080 (docs/performance.md).
#pragma once

#include <cstddef>

// Bytes of a width x height frame in YUV 4:2:0: the Y plane, then U, then V,
// each chroma plane width / 2 x height / 2.
std::size_t yuv420Bytes(int width, int height);

// rgb: width x height pixels, 3 bytes each, rows tightly packed; bottomUp:
// the first row in memory is the picture's bottom (as glReadPixels gives
// it). yuv: yuv420Bytes(width, height) bytes, top row first. width and
// height are even. Each chroma sample is that of the mean of its 2 x 2
// pixels. The same pixels give the same bytes on every machine.
void rgbToYuv420(const unsigned char* rgb, int width, int height, bool bottomUp,
                 unsigned char* yuv);
