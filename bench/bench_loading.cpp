// What each piece of the start-up costs on the shipped Data/ when it decodes
// and uploads on its own, with no preload and the C library's default heap:
// the work the demo moves off the time between music start and time zero
// (`--stats` prints what remains there as loading_ms). Run from the
// repository root with SDL_VIDEODRIVER=offscreen, or under X.
#include "assets/Texture.h"
#include "gl/GLWindow.h"
#include "platform/DataPath.h"
#include "platform/Platform.h"
#include "run/SceneTimeline.h"
#include "scenes/CardScene.h"
#include "scenes/LogoScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/WaveScene.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

GLWindow& window() {
    static auto display = platform::createDisplay(platform::Video::Display);
    static GLWindow instance{*display, 800, 600, 32, false, "Palovire Demo"};
    return instance;
}

template <typename Made> void measure(benchmark::State& state) {
    if (!window().isReady()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        Made made;
        benchmark::DoNotOptimize(&made);
        glFinish();
    }
}

struct Bars {
    Texture bottomBar{"Data\\bottom.png"};
    Texture topBar{"Data\\top.png"};
};
struct Logo : LogoScene {
    Logo() : LogoScene(SceneTimeline::slots[0].pictures[0], SceneTimeline::slots[0].pictures[1]) {}
};
struct Wave : WaveScene {
    Wave() : WaveScene(SceneTimeline::slots[3].pictures[0], SceneTimeline::slots[3].pictures[1]) {}
};
struct Twirl : TwirlScene {
    Twirl() : TwirlScene(SceneTimeline::slots[5].pictures[0]) {}
};
struct Greetings : CardScene {
    Greetings() : CardScene("Data\\Greetz.png") {}
};

// Finding the file a "Data\x" name stands for, which every one of the
// start-up's opens does: from the repository root (the working folder's Data
// wins at once), and from a folder with no Data, where every place is tried.
void findDataFile(benchmark::State& state, const char* folder) {
    std::filesystem::path previous = std::filesystem::current_path();
    if (folder)
        std::filesystem::current_path(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::dataFilePath("Data\\green.jpg"));
    std::filesystem::current_path(previous);
}

} // namespace

BENCHMARK_CAPTURE(findDataFile, here, nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(findDataFile, nowhere, "/")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(measure, Bars)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(measure, Logo)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(measure, Wave)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(measure, Twirl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(measure, Greetings)->Unit(benchmark::kMillisecond);
// Everything the demo builds after the music starts.
BENCHMARK_TEMPLATE(measure, SceneTimeline)->Unit(benchmark::kMillisecond);
