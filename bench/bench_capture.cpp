// The capture's cost per frame outside the GL: the video frame's conversion
// to YUV at each size, PNG encoding of an 800 x 600 frame at different settings (the capture's
// encoder over libpng, libpng through ImageWriter), each frame encoded and written as a file by
// libpng and, when installed, libspng at fast settings, and the frame writer with and without its
// thread. Frames are made from the shipped pictures: a textured object on black (like the 3D
// scenes) and a card between the bars.
#include "assets/ImageWriter.h"
#include "assets/JpegLoader.h"
#include "assets/PngTexture.h"
#include "capture/FrameWriter.h"
#include "capture/PngEncoder.h"
#include "capture/PngFrames.h"
#include "capture/YuvFrame.h"

#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstring>
#include <png.h>
#ifdef PALOVIRE_HAVE_SPNG
#include <spng.h>
#endif
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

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

// Args: frame (0 object, 1 card), zlib level, filters (0 adaptive, 1 up, 2 none).
void BM_PngEncoder(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    PngEncoder encoder(width, height, 3, static_cast<int>(state.range(1)),
                       static_cast<PngEncoder::Filters>(state.range(2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.encode(frame.data(), true));
    state.counters["bytes"] = static_cast<double>(encoder.size());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngEncoder)
    ->ArgNames({"frame", "level", "filters"})
    ->ArgsProduct({{0, 1}, {1, 3, 6}, {0, 1, 2}})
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

// Per frame as the capture writes it: encoded and written to a file, the
// same two frames for every library, bottom row first as read back.
std::string framePath() {
    return std::filesystem::temp_directory_path() /
           ("palovire-bench-" + std::to_string(getpid()) + ".png");
}

void reportFile(benchmark::State& state, const std::string& path) {
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

// The capture's encoder as PngFrames sets it: libpng at level 1, the Up
// filter, its memory reused from frame to frame.
void BM_FrameFileEncoder(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    const std::string path = framePath();
    PngEncoder encoder(width, height, 3, 1, PngEncoder::Filters::Up);
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.encode(frame.data(), true) &&
                                 encoder.writeFile(path.c_str()));
    reportFile(state, path);
}
BENCHMARK(BM_FrameFileEncoder)->ArgName("frame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The filter sets the libraries are asked for, by argument.
constexpr int libpngFilters[] = {PNG_ALL_FILTERS, PNG_FILTER_NONE, PNG_FILTER_UP, PNG_FILTER_SUB};

// libpng at a fast level. Args: frame, level, filters (0 all, 1 none, 2 up,
// 3 sub), run-length matches (1) or zlib's default strategy (0).
void BM_FrameFileLibpng(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    const std::string path = framePath();
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) // bottom row first in memory
        rows[y] =
            const_cast<png_bytep>(frame.data()) + static_cast<size_t>(height - 1 - y) * width * 3;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_compression_level(png, static_cast<int>(state.range(1)));
            png_set_filter(png, 0, libpngFilters[state.range(2)]);
            if (state.range(3))
                png_set_compression_strategy(png, Z_RLE);
            png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            png_write_image(png, rows.data());
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    reportFile(state, path);
}
BENCHMARK(BM_FrameFileLibpng)
    ->ArgNames({"frame", "level", "filters", "rle"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

#ifdef PALOVIRE_HAVE_SPNG
// libspng at a fast level, the same arguments as libpng's.
void BM_FrameFileSpng(benchmark::State& state) {
    const auto& frame = frameFor(static_cast<int>(state.range(0)));
    const std::string path = framePath();
    // libspng takes rows top first from one buffer: the flip is its caller's.
    std::vector<unsigned char> topFirst(frame.size());
    const int spngFilters[] = {SPNG_FILTER_CHOICE_ALL, SPNG_FILTER_CHOICE_NONE,
                               SPNG_FILTER_CHOICE_UP, SPNG_FILTER_CHOICE_SUB};
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            std::memcpy(&topFirst[static_cast<size_t>(y) * width * 3],
                        &frame[static_cast<size_t>(height - 1 - y) * width * 3], width * 3);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_png_file(ctx, file);
        spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, static_cast<int>(state.range(1)));
        spng_set_option(ctx, SPNG_FILTER_CHOICE, spngFilters[state.range(2)]);
        if (state.range(3))
            spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE);
        spng_ihdr ihdr = {};
        ihdr.width = width;
        ihdr.height = height;
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        spng_set_ihdr(ctx, &ihdr);
        benchmark::DoNotOptimize(spng_encode_image(ctx, topFirst.data(), topFirst.size(),
                                                   SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
        spng_ctx_free(ctx);
        std::fclose(file);
    }
    reportFile(state, path);
}
BENCHMARK(BM_FrameFileSpng)
    ->ArgNames({"frame", "level", "filters", "rle"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
#endif

// The video's frame turned into YUV 4:2:0 on the writer's thread, at the
// capture's sizes: the object frame (a 800 x 600 picture) repeated to fill
// the frame. Args: width, height.
void BM_RgbToYuv420(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto& picture = frameFor(0);
    std::vector<unsigned char> frame(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = picture[i % picture.size()];
    std::vector<unsigned char> yuv(yuv420Bytes(w, h));
    for (auto _ : state) {
        rgbToYuv420(frame.data(), w, h, true, yuv.data());
        benchmark::DoNotOptimize(yuv.data());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RgbToYuv420)
    ->ArgNames({"width", "height"})
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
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
