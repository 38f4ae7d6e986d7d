// The music's spectrum as the scenes read it, computed from PCM alone so
// that playback, capture and the content tools all see the same numbers.
//
// Definition (the soundtrack's kick is tuned to it): the 512 stereo frames
// that end at endFrame, [endFrame - 512, endFrame), frames outside the PCM
// counting as silence; mono = (L + R) / 2 / 32768; periodic Hann window
// w[n] = 0.5 - 0.5 cos(2 pi n / 512); real FFT of 512; element k =
// |X[k]| * 2 / sum(w) = |X[k]| * 4 / 512 for k = 0..255. A full-scale sine
// centred on bin k reads 1.0 at element k.
#pragma once

#include <kissfft/kiss_fftr.h>

#include <cstddef>
#include <cstdint>

class SpectrumAnalyser {
  public:
    static constexpr int fftSize = 512;
    static constexpr int bands = fftSize / 2; // elements written: 0 to 255

    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Writes out[0] to out[255] from frameCount interleaved stereo frames;
    // leaves the rest of out alone. No allocation; not for two threads at once.
    void analyse(const std::int16_t* stereoFrames, std::size_t frameCount, std::int64_t endFrame,
                 float* out);

  private:
    void loadWindowedMono(const std::int16_t* stereoFrames, std::size_t frameCount,
                          std::int64_t endFrame);

    kiss_fftr_cfg config = nullptr;
    float window[fftSize];
    kiss_fft_scalar samples[fftSize];
    kiss_fft_cpx bins[fftSize / 2 + 1];
};
