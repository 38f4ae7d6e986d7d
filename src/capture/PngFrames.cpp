#include "capture/PngFrames.h"

#include <cstdio>

namespace {

// Encoding is the slowest step of writing frames. zlib's fastest level with
// the Up filter on every row is the fastest setting that keeps frames small:
// the demo's backgrounds are still from row to row (bench_capture).
constexpr int compression = 1;
constexpr auto filters = PngEncoder::Filters::Up;

} // namespace

PngFrames::PngFrames(const std::string& frameFolder, int width, int height, bool rowsBottomUp)
    : folder(frameFolder), path(frameFolder.size() + 32), bottomUp(rowsBottomUp),
      encoder(width, height, 3, compression, filters) {}

bool PngFrames::take(const unsigned char* pixels, long index) {
    std::snprintf(path.data(), path.size(), "%s/frame%06ld.png", folder.c_str(), index);
    if (encoder.encode(pixels, bottomUp) && encoder.writeFile(path.data()))
        return true;
    if (failedPath.empty())
        failedPath = path.data();
    return false;
}

std::string PngFrames::failure() const {
    return "cannot write " + failedPath;
}
