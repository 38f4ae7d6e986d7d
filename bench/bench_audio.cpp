// Sound layer costs: MP3 decoding speed (as times real time) and the cost of
// one spectrum fetch, on the real SDL path (dummy driver) and on the clock.
//
// The decode runs on the test fixture, on Data/happyhc.mp3 when it exists,
// and on the file named by PALOVIRE_BENCH_MP3 when set.
#include "audio/Mp3Decoder.h"
#include "audio/Music.h"
#include "audio/SpectrumAnalyser.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string sourceRoot = std::filesystem::path(__FILE__).parent_path().parent_path().string();
const std::string fixture = sourceRoot + "/tests/fixtures/audio/tone_change.mp3";

void decodeFile(benchmark::State& state, const std::string& path) {
    std::vector<std::int16_t> pcm;
    double audioSeconds = 0;
    for (auto _ : state) {
        if (!decodeMp3File(path.c_str(), pcm)) {
            state.SkipWithError(("cannot decode " + path).c_str());
            return;
        }
        audioSeconds += pcm.size() / 2 / 44100.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["track_s"] = pcm.size() / 2 / 44100.0;
}

void BM_AnalyseSpectrum(benchmark::State& state) {
    std::vector<std::int16_t> pcm(2 * 44100);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
    SpectrumAnalyser analyser;
    float spectrum[512];
    std::int64_t frame = 512;
    for (auto _ : state) {
        analyser.analyse(pcm.data(), pcm.size() / 2, frame, spectrum);
        benchmark::DoNotOptimize(spectrum);
        frame = frame < 44000 ? frame + 735 : 512;
    }
}
BENCHMARK(BM_AnalyseSpectrum);

class QuietBoxes : public platform::MessageBoxSink {
  public:
    void show(platform::WindowHandle, const char*, const char*, platform::MessageIcon) override {}
};

// driver: an SDL audio driver name; an unknown one leaves the music on the clock.
void fetchWithDriver(benchmark::State& state, const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    QuietBoxes boxes;
    platform::setMessageBoxSink(&boxes);
    {
        Music music;
        music.init(nullptr);
        music.openStream(fixture.c_str());
        music.playFrom(0.0);
        float spectrum[512];
        // Let the device start pulling, so that every fetch does the whole work.
        while (music.fetchSpectrum(spectrum) == 0) {
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(music.fetchSpectrum(spectrum));
            benchmark::ClobberMemory();
        }
    }
    platform::setMessageBoxSink(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

void BM_FetchSpectrumOnDevice(benchmark::State& state) {
    fetchWithDriver(state, "dummy");
}
BENCHMARK(BM_FetchSpectrumOnDevice);

void BM_FetchSpectrumOnClock(benchmark::State& state) {
    fetchWithDriver(state, "no-such-driver");
}
BENCHMARK(BM_FetchSpectrumOnClock);

void registerDecodes() {
    std::vector<std::string> files = {fixture};
    if (std::filesystem::exists(sourceRoot + "/Data/happyhc.mp3"))
        files.push_back(sourceRoot + "/Data/happyhc.mp3");
    if (const char* extra = std::getenv("PALOVIRE_BENCH_MP3"))
        files.push_back(extra);
    for (const std::string& file : files) {
        const std::string name = "BM_DecodeMp3/" + std::filesystem::path(file).filename().string();
        benchmark::RegisterBenchmark(name.c_str(), decodeFile, file)->Unit(benchmark::kMillisecond);
    }
}

const int registered = (registerDecodes(), 0);

} // namespace
