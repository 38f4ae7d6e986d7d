/*
 * Turns 512 frames of interleaved stereo PCM into 256 magnitudes. The constructor builds the
 * periodic Hann table and the kiss_fftr plan once; analyse has loadWindowedMono fill the windowed
 * mono buffer, transforms it and scales each bin. The buffers are members that each call
 * overwrites.
 */
#include "audio/SpectrumAnalyser.h"

#include <cmath>
#include <cstdlib>

SpectrumAnalyser::SpectrumAnalyser() : config(kiss_fftr_alloc(fftSize, 0, nullptr, nullptr)) {
    const double pi = std::acos(-1.0);
    for (int n = 0; n < fftSize; ++n)
        window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * n / fftSize));
}

SpectrumAnalyser::~SpectrumAnalyser() {
    kiss_fftr_free(config);
}

void SpectrumAnalyser::loadWindowedMono(const std::int16_t* stereoFrames, std::size_t frameCount,
                                        std::int64_t endFrame) {
    // The window always spans 512 frames ending just before endFrame: endFrame 512 reads frames 0
    // to 511, while endFrame 100 starts at -412, so its first 412 samples stay 0.
    const std::int64_t first = endFrame - fftSize;
    const auto count = static_cast<std::int64_t>(frameCount);
    for (int n = 0; n < fftSize; ++n) {
        const std::int64_t frame = first + n;
        float mono = 0.0f;
        if (frame >= 0 && frame < count) {
            // Each int16 is promoted before adding, so two full-scale samples give 65534 with no
            // wraparound; halving and dividing by 32768 then brings the mean back into [-1, 1).
            const int sum = stereoFrames[2 * frame] + stereoFrames[2 * frame + 1];
            mono = static_cast<float>(sum) / 2.0f / 32768.0f;
        }
        samples[n] = mono * window[n];
    }
}

void SpectrumAnalyser::analyse(const std::int16_t* stereoFrames, std::size_t frameCount,
                               std::int64_t endFrame, float* out) {
    loadWindowedMono(stereoFrames, frameCount, endFrame);
    kiss_fftr(config, samples, bins);
    // 2 / sum(w): sum of the periodic Hann window is 512 / 2.
    const float scale = 4.0f / fftSize;
    for (int k = 0; k < bands; ++k)
        out[k] = std::sqrt(bins[k].r * bins[k].r + bins[k].i * bins[k].i) * scale;
}
