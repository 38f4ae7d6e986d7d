// Load time of the demo's content files, per file type and size: the .ebr
// reader, JPEG and PNG decoding, and whole textures (decode and upload, with
// GLU's mipmaps on the JPEG path) in a real GL context. Time is per file;
// bytes_per_second is over the file's size on disk. Also the per-frame
// normal recomputation, per vertex.
#include "assets/ImageWriter.h"
#include "assets/JpegLoader.h"
#include "assets/Model.h"
#include "assets/PngTexture.h"
#include "assets/Texture.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of generated input files, removed when the program ends.
class BenchFiles {
  public:
    // Names the folder by process id so that two runs at once each write their own files;
    // create_directories does nothing if the folder is already there.
    BenchFiles() : dir(fs::temp_directory_path() / ("palovire-bench-" + std::to_string(getpid()))) {
        fs::create_directories(dir);
    }
    // Removes the folder and every generated file in it; the single instance is a function-local
    // static, so this runs at program exit.
    ~BenchFiles() { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

  private:
    fs::path dir;
};

BenchFiles& files() {
    // Built on the first call, so the folder is only made once some benchmark asks for a file.
    static BenchFiles instance;
    return instance;
}

// Something like a photograph: smooth shading with a little grain, so that
// the compressors work as hard as on real pictures.
std::vector<unsigned char> picture(int side, int channels) {
    std::vector<unsigned char> pixels(std::size_t(side) * side * channels);
    // A linear congruential step from a fixed seed, so every run writes the same pixels.
    std::uint32_t noise = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < channels; ++c) {
                noise = noise * 1664525u + 1013904223u;
                // Shade stays within 27 to 227 and the top three noise bits add 0 to 7, so the sum
                // (at most 234) always fits in an unsigned char; the channel index scales the
                // frequency so channels differ.
                double shade = 127 + 100 * std::sin(x * 0.02 * (c + 1) + y * 0.013);
                pixels[(std::size_t(y) * side + x) * channels + c] =
                    static_cast<unsigned char>(shade + (noise >> 29));
            }
    return pixels;
}

// Writes the low byte first (little-endian): 258 becomes 02 01 00 00.
void appendInt(std::string& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(std::uint32_t(value) >> (8 * i)));
}

void appendFloat(std::string& bytes, float value) {
    std::int32_t bits;
    // Copies the float's bit pattern into an int through memcpy rather than a pointer cast.
    std::memcpy(&bits, &value, 4);
    appendInt(bytes, bits);
}

// One mesh: a side × side grid of vertices bent into a sphere-like shell.
std::string gridEbr(int side) {
    std::string bytes;
    // Header of four ints: 1, the vertex count, the triangle count, then 4, matching the four
    // letters of the name that follows. For side 32: 1024 vertices and 2 × 31 × 31 = 1922
    // triangles.
    appendInt(bytes, 1);
    appendInt(bytes, side * side);
    appendInt(bytes, 2 * (side - 1) * (side - 1));
    appendInt(bytes, 4);
    bytes += "grid";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // u and v run from 0 to 1, so side must be at least 2 or this divides by zero.
            float u = float(x) / (side - 1), v = float(y) / (side - 1);
            // Five floats per vertex: a point on the unit sphere (u around it, v from pole to
            // pole), then u and v again as texture coordinates.
            appendFloat(bytes, std::cos(u * 6.283f) * std::sin(v * 3.1416f));
            appendFloat(bytes, std::cos(v * 3.1416f));
            appendFloat(bytes, std::sin(u * 6.283f) * std::sin(v * 3.1416f));
            appendFloat(bytes, u);
            appendFloat(bytes, v);
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            int i = y * side + x;
            // Two triangles per grid cell; for side 32, cell 0 gives (0, 1, 32) and (1, 33, 32).
            for (int index : {i, i + 1, i + side, i + 1, i + side + 1, i + side})
                appendInt(bytes, index);
        }
    return bytes;
}

std::string ebrFile(int side) {
    std::string path = files().path("grid" + std::to_string(side) + ".ebr");
    // Each file is written once per run, before any timing loop, and reused by every later
    // benchmark with the same size.
    if (!fs::exists(path))
        std::ofstream(path, std::ios::binary) << gridEbr(side);
    return path;
}

std::string jpegFile(int side) {
    std::string path = files().path("photo" + std::to_string(side) + ".jpg");
    if (!fs::exists(path))
        assets::writeJpeg(path.c_str(), side, side, 3, picture(side, 3).data(), 90);
    return path;
}

std::string pngFile(int side, int channels) {
    std::string path =
        files().path("picture" + std::to_string(side) + "-" + std::to_string(channels) + ".png");
    if (!fs::exists(path))
        assets::writePng(path.c_str(), side, side, channels, picture(side, channels).data());
    return path;
}

void reportPerFile(benchmark::State& state, const std::string& path) {
    // Counts the file's size on disk once per iteration, so the reported rate is file bytes per
    // second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
    state.counters["file_kB"] = double(fs::file_size(path)) / 1024;
}

// A GL context shared by the texture benchmarks, made on first use.
platform::OffscreenContext& glContext() {
    // The final 0 keeps a driver already set by the caller; it must come before the first call
    // builds the context.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static platform::OffscreenContext context(64, 64);
    return context;
}

void BM_ReadEbr(benchmark::State& state) {
    std::string path = ebrFile(int(state.range(0)));
    for (auto _ : state) {
        // Opening and parsing happen in the constructor, so every iteration reads the whole file
        // again.
        Model model(path.c_str());
        benchmark::DoNotOptimize(model.meshes);
    }
    reportPerFile(state, path);
}
BENCHMARK(BM_ReadEbr)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_RecomputeNormals(benchmark::State& state) {
    // Loaded once outside the loop, so only the recomputation is timed.
    Model model(ebrFile(int(state.range(0))).c_str());
    for (auto _ : state) {
        model.recomputeNormals();
        benchmark::DoNotOptimize(model.meshes[0]->normals[0]);
    }
    // The grid file holds one mesh, so the first mesh's vertex count is every vertex recomputed.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * model.meshes[0]->vertexCount);
}
BENCHMARK(BM_RecomputeNormals)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_DecodeJpeg(benchmark::State& state) {
    std::string path = jpegFile(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<JpegImage> image = loadJpeg(path.c_str());
        benchmark::DoNotOptimize(image->pixels);
    }
    reportPerFile(state, path);
}
BENCHMARK(BM_DecodeJpeg)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
    std::string path = pngFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // Opening and closing the file are inside the loop and counted in each iteration's time.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        PngImage image;
        decodePng(file, image);
        std::fclose(file);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    reportPerFile(state, path);
}
BENCHMARK(BM_DecodePng)
    ->ArgsProduct({{256, 512, 1024}, {3, 4}})
    ->ArgNames({"side", "channels"})
    ->Unit(benchmark::kMillisecond);

// A whole Texture: what a scene's constructor pays per file.
void textureBenchmark(benchmark::State& state, const std::string& path) {
    // Without a context, uploads cannot run; the benchmark is marked as skipped instead.
    if (!glContext().ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        Texture texture(path.c_str());
        // Waits for the upload to complete so its GPU work is counted; deleting the texture keeps
        // memory from growing across iterations.
        glFinish();
        glDeleteTextures(1, &texture.textureId);
    }
    reportPerFile(state, path);
}

void BM_TextureJpeg(benchmark::State& state) {
    textureBenchmark(state, jpegFile(int(state.range(0))));
}
BENCHMARK(BM_TextureJpeg)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_TexturePng(benchmark::State& state) {
    textureBenchmark(state, pngFile(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_TexturePng)
    ->ArgsProduct({{256, 512, 1024}, {3, 4}})
    ->ArgNames({"side", "channels"})
    ->Unit(benchmark::kMillisecond);

} // namespace
