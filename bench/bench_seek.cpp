// What a seek costs (--from, the arrow keys, Home, --loop): bringing the slot
// cursor and the scenes' state to a moment by replaying the passes of a
// whole run at 60 a second without drawing (Passes::seekTo), with the
// shipped scenes and soundtrack, in an offscreen GL context (the scenes load
// their pictures). The worst case is the end of the twirl, 32 s: every pass
// before it, and two morph steps per pass through the twirl.
//
// Beside it, the parts: the same seek with no spectrum analysis (what the
// 512-point spectrum of each pass costs), the morph's angle steps alone, and
// the logo's state found directly, by analysing backwards from the moment to
// the latest beat instead of every pass from 0.
#include "assets/Texture.h"
#include "audio/Music.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/SilentAudioDevice.h"
#include "run/Passes.h"
#include "run/SceneTimeline.h"
#include "scenes/TwirlScene.h"
#include "scenes/TwistMorph.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Demo {
    std::unique_ptr<platform::Display> display =
        platform::createDisplay(platform::Video::Offscreen);
    std::unique_ptr<GLWindow> window;
    float spectrum[512] = {};
    std::unique_ptr<Texture> topBar, bottomBar;
    std::unique_ptr<SceneTimeline> timeline;
    std::unique_ptr<Passes> loop;
    platform::SilentAudioDevice silence;
    Music music{&silence};

    Demo() {
        platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
        if (!fs::is_directory("Data"))
            return;
        window = std::make_unique<GLWindow>(*display, 800, 600, 32, false, "Palovire Bench");
        if (!window->isReady())
            return;
        music.start(display->window(), "Data\\happyhc.mp3", 0.0);
        topBar = std::make_unique<Texture>("Data\\top.png");
        bottomBar = std::make_unique<Texture>("Data\\bottom.png");
        timeline = std::make_unique<SceneTimeline>();
        loop = std::make_unique<Passes>(*window, *timeline, spectrum, *topBar, *bottomBar);
    }
};

Demo& demo() {
    static Demo shared;
    return shared;
}

// The shared demo's soundtrack, as the program's passes hear it offline.
std::uint32_t soundtrackAt(double seconds, float* spectrum) {
    return demo().music.spectrumAt(seconds, spectrum);
}

std::uint32_t noSpectrum(double, float*) {
    return 0;
}

void BM_Seek(benchmark::State& state, Passes::SpectrumAt spectrumAt) {
    Demo& d = demo();
    if (!d.loop) {
        state.SkipWithError("no GL context, or not run from the folder that holds Data/");
        return;
    }
    const float time = static_cast<float>(state.range(0)) / 10.0f;
    for (auto _ : state)
        d.loop->seekTo(time, spectrumAt);
    state.SetLabel(std::to_string(time) + " s");
}
BENCHMARK_CAPTURE(BM_Seek, as_built, soundtrackAt)
    ->Arg(30)
    ->Arg(70)
    ->Arg(120)
    ->Arg(230)
    ->Arg(275)
    ->Arg(320)
    ->Arg(545)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, no_spectrum, noSpectrum)
    ->Arg(70)
    ->Arg(230)
    ->Arg(320)
    ->Arg(545)
    ->Unit(benchmark::kMillisecond);

// The twirl's share: two angle steps a pass from 23.125 s to 32 s.
void BM_TwirlAngleSteps(benchmark::State& state) {
    Demo& d = demo();
    if (!d.loop) {
        state.SkipWithError("no GL context, or not run from the folder that holds Data/");
        return;
    }
    auto* twirl = static_cast<TwirlScene*>(d.timeline->scenes[5]);
    const long passes = (32 - 23) * 60 - 7;
    for (auto _ : state) {
        twirl->restart();
        for (long pass = 0; pass < passes; ++pass) {
            const float time = 23.125f + pass / 60.0f;
            twirl->update(time, 1.0f / 60, d.spectrum);
            twirl->update(time, 1.0f / 60, d.spectrum);
        }
    }
    state.counters["vertices"] = twirl->morph->count;
}
BENCHMARK(BM_TwirlAngleSteps)->Unit(benchmark::kMillisecond);

// The logo's state found directly: the latest pass at or before the moment
// (and at most 7 s) whose bass beats, sought backwards; the state follows
// from it and the moment alone. Its cost is the passes since that beat.
void BM_LogoDirect(benchmark::State& state) {
    Demo& d = demo();
    if (!d.loop) {
        state.SkipWithError("no GL context, or not run from the folder that holds Data/");
        return;
    }
    const long last = state.range(0); // pass number of the moment
    long analysed = 0;
    for (auto _ : state) {
        long pass = last;
        for (; pass >= 0; --pass) {
            d.music.spectrumAt(static_cast<double>(pass) / 60, d.spectrum);
            ++analysed;
            if (d.spectrum[0] > 0.7f)
                break;
        }
        benchmark::DoNotOptimize(pass);
    }
    state.counters["passes_analysed"] =
        static_cast<double>(analysed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LogoDirect)->Arg(180)->Arg(419)->Unit(benchmark::kMillisecond);

} // namespace
