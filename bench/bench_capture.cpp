// The capture's cost per frame outside the GL: PNG encoding of an 800 x 600
// frame at different settings (our reusable encoder against libpng through
// ImageWriter), and the frame writer with and without its thread. Frames are
// made from the shipped pictures: a textured object on black (like the 3D
// scenes) and a card between the bars.
#include "assets/ImageWriter.h"
#include "assets/JpegLoader.h"
#include "assets/PngTexture.h"
#include "capture/FrameWriter.h"
#include "capture/PngEncoder.h"
#include "capture/PngFrames.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;

std::string dataPath(const char* name) {
    const char* root = std::getenv("PALOVIRE_SOURCE_DIR");
    return std::string(root ? root : ".") + "/Data/" + name;
}

// Nearest-neighbour copy of an RGB(A) picture into a rectangle of the frame.
void stretch(std::vector<unsigned char>& frame, const unsigned char* pixels, int w, int h,
             int channels, int stride, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int sx = (x - x0) * w / (x1 - x0), sy = (y - y0) * h / (y1 - y0);
            const unsigned char* p = pixels + sy * stride + sx * channels;
            unsigned char* q = &frame[(static_cast<size_t>(y) * width + x) * 3];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
}

std::vector<unsigned char> objectFrame() {
    std::vector<unsigned char> frame(width * height * 3, 0);
    std::FILE* file = std::fopen(dataPath("wierd.jpg").c_str(), "rb");
    auto image = file ? readJpeg(file) : nullptr;
    if (file)
        std::fclose(file);
    if (image && convertJpegToRgb(*image))
        stretch(frame, image->pixels, image->width, image->height, 3, image->rowStride, 160, 60,
                640, 540);
    return frame;
}

std::vector<unsigned char> cardFrame() {
    std::vector<unsigned char> frame(width * height * 3, 0);
    for (size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = 204;
        frame[i + 1] = 51;
        frame[i + 2] = 51;
    }
    PngImage image;
    std::FILE* file = std::fopen(dataPath("Greetz.png").c_str(), "rb");
    if (file && decodePng(file, image))
        stretch(frame, image.pixels.data(), image.width, image.height, image.channels,
                image.width * image.channels, 0, 90, width, 510);
    if (file)
        std::fclose(file);
    return frame;
}

const std::vector<unsigned char>& frameFor(int kind) {
    static const std::vector<unsigned char> object = objectFrame(), card = cardFrame();
    return kind == 0 ? object : card;
}

// Args: frame (0 object, 1 card), zlib level, adaptive filters (1) or none (0).
void BM_PngEncoder(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    assets::PngEncoder encoder(width, height, 3, static_cast<int>(state.range(1)),
                               state.range(2) ? assets::PngEncoder::Filters::Adaptive
                                              : assets::PngEncoder::Filters::None);
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.encode(frame.data(), true));
    state.counters["bytes"] = static_cast<double>(encoder.size());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngEncoder)
    ->ArgNames({"frame", "level", "adaptive"})
    ->ArgsProduct({{0, 1}, {1, 3, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// libpng through ImageWriter (its default filters), file writing included.
void BM_LibpngWriter(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    std::string path = std::filesystem::temp_directory_path() /
                       ("palovire-bench-" + std::to_string(getpid()) + ".png");
    assets::PngWriteOptions options;
    options.compression = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            assets::writePng(path.c_str(), width, height, 3, frame.data(), options));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LibpngWriter)
    ->ArgNames({"frame", "level"})
    ->ArgsProduct({{0, 1}, {3, 6}})
    ->Unit(benchmark::kMillisecond);

// Handing frames to the writer: with its thread the caller only waits when
// every buffer is queued; without, it pays encoding and writing itself.
void BM_FrameWriter(benchmark::State& state) {
    const auto& frame = frameFor(0);
    std::string dir = std::filesystem::temp_directory_path() /
                      ("palovire-bench-frames-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        PngFrames files(dir, width, height);
        FrameWriter writer(width, height, {&files}, 3, state.range(0) != 0);
        long index = 0;
        for (auto _ : state) {
            unsigned char* pixels = writer.acquire();
            std::copy(frame.begin(), frame.end(), pixels);
            writer.submit(index++ % 8);
        }
        writer.finish();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWriter)
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
