// soundgen: synthesizes the demo's soundtrack and checks it against the logo.
//
//   soundgen render OUT.wav      writes the track (44.1 kHz, 16-bit stereo),
//                                then checks its beats as below
//   soundgen check FILE          checks a WAV or MP3 file (MP3 through libmpg123)
//
// A happy-hardcore tune at 172.5 beats per minute whose sections follow the
// demo's timeline: an intro under the logo up to 7 s, the main theme for the
// wave scene, a lift to a new key at 23 s for the twirl scene, a breakdown and
// a last chorus under the cards from 32 s, and an outro to 72 s.
//
// The logo flips when spectrum element 0 (the Hann-weighted mean of the last
// 512 mono samples, times two) exceeds 0.7, so the kick is a distorted,
// low-tuned one and everything else ducks under it. The check measures that
// element the way the demo's analyser does and fails unless every kick drives
// it well past 0.7 and every gap between kicks lets it fall back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mpg123.h>
#include <string>
#include <vector>

namespace {

// Every time in seconds becomes a frame index by multiplying by this rate and truncating with
// static_cast<int>, so a start time always lands on the frame at or before it.
constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;
constexpr double bpm = 172.5;
// Seconds per beat: 60 / 172.5 ≈ 0.3478 s.
constexpr double beat = 60.0 / bpm;
// Beat 20 falls just after 7 s, beat 66 after 23 s and beat 92 after 32 s:
// the sections change a few hundredths after the pictures do.
constexpr double firstBeat = 0.0635;
// 72 s × 44100 = 3,175,200 frames. Every Stereo buffer and every effect loop has this length, and
// anything an instrument renders past it is dropped.
constexpr double length = 72.0;
constexpr int totalFrames = static_cast<int>(length * rate);

// Turns a beat index, fractional ones included (0.5 is the offbeat), into seconds. For example,
// beat 20 gives 0.0635 + 20 × 0.34783 ≈ 7.020 s.
double beatTime(double b) {
    return firstBeat + b * beat;
}

// Equal temperament with MIDI note 69 at 440 Hz. For example, note 38 gives 440 × 2^(−31/12) ≈
// 73.4 Hz.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// ---------------------------------------------------------------- building blocks

// A fixed-seed generator: the same numbers on every run.
class Noise {
  public:
    // The seed passes through an unsigned multiply-add, wrapping modulo 2^32, so close seeds such
    // as neighbouring frame indices start from far-apart states.
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double next() {
        // A linear congruential step; uint32 arithmetic makes it wrap modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give a value in [0, 2); subtracting 1 gives [−1, 1).
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

  private:
    std::uint32_t state;
};

// Both channels start as full-length zero buffers. Instruments mix into them only by addition, so
// calls can overlap in any order.
struct Stereo {
    std::vector<float> l, r;
    Stereo() : l(totalFrames, 0.0f), r(totalFrames, 0.0f) {}
    // Indices outside [0, totalFrames) are ignored, so a sound that runs past the end of the track
    // is cut off instead of writing out of bounds.
    void add(int i, double left, double right) {
        if (i >= 0 && i < totalFrames) {
            l[i] += static_cast<float>(left);
            r[i] += static_cast<float>(right);
        }
    }
};

// Equal-power pan, -1 left to 1 right.
void panGains(double pan, double& left, double& right) {
    // Pan −1 gives angle 0: left √2, right 0. Pan 0 gives π/4: both sides 1. The √2 factor keeps
    // the centre at unity per side, and l² + r² stays 2 at every pan.
    double angle = (pan + 1) * pi / 4;
    left = std::cos(angle) * std::sqrt(2.0);
    right = std::sin(angle) * std::sqrt(2.0);
}

// Band-limited step correction for saw and pulse oscillators.
double polyBlep(double t, double dt) {
    // t is the oscillator phase in [0, 1) and dt is the phase step per sample. Just after the
    // wrap, the correction runs from −1 up to 0. Just before the wrap it is (x+1)², running from 0
    // up to 1. Everywhere else it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A ramp from −1 to 1 with its discontinuity at the phase wrap smoothed by polyBlep. The
// constructor phase must lie in [0, 1).
class Saw {
  public:
    explicit Saw(double phase = 0) : phase(phase) {}
    double next(double hz) {
        double dt = hz / rate;
        // The output is taken from the phase before it advances, so the first sample reflects the
        // starting phase.
        double value = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        // Subtracting floor keeps the phase in [0, 1) even when dt is 1 or more.
        phase -= std::floor(phase);
        return value;
    }

  private:
    double phase;
};

// Outputs +1 while the phase is below width and −1 after it. The rising edge at phase 0 gets a
// positive BLEP. The falling edge at phase == width gets a negative one, computed on a phase
// shifted so that edge sits at 0.
class Pulse {
  public:
    double next(double hz, double width) {
        double dt = hz / rate;
        double value = (phase < width ? 1.0 : -1.0) + polyBlep(phase, dt);
        // Moving the falling edge to phase 0 lets the same polyBlep treat both edges.
        double shifted = phase - width;
        shifted -= std::floor(shifted);
        value -= polyBlep(shifted, dt);
        phase += dt;
        phase -= std::floor(phase);
        return value;
    }

  private:
    double phase = 0;
};

// State-variable filter (trapezoidal); low, band and high outputs.
class Filter {
  public:
    // The cutoff is clamped to 20 Hz … 19,845 Hz (0.45 × rate) so that tan(π·hz/rate) stays finite
    // and positive. k = 1/q is the damping. The filter state is kept, so bass, pluck and riser
    // call this every sample to sweep the cutoff without clicks.
    void set(double hz, double q) {
        hz = std::clamp(hz, 20.0, rate * 0.45);
        g = std::tan(pi * hz / rate);
        k = 1.0 / q;
    }
    // One trapezoidal step. ic1 and ic2 carry the two integrator states between calls, and the
    // three public outputs stay valid until the next run.
    void run(double in) {
        double v3 = in - ic2;
        double v1 = (ic1 + g * v3) / (1 + g * (g + k));
        double v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        // The high output is whatever is left once the damped band and the low output are taken
        // from the input.
        high = in - k * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

  private:
    // These defaults apply only if set is never called; every caller here calls set first.
    double g = 0.1, k = 1.0, ic1 = 0, ic2 = 0;
};

// Attack, decay to a sustain level, release after the note's length.
double adsr(double t, double length, double a, double d, double s, double r) {
    // t is the time since the note began. Attack rises linearly to 1 over a, decay falls linearly
    // to s over d, then the level holds at s. For example, with a = 0.004, d = 0.15 and s = 0.8,
    // at t = 0.1 the level is 1 − 0.2 × 0.096/0.15 ≈ 0.872.
    double level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1 - (1 - s) * (t - a) / d;
    else
        level = s;
    if (t > length) {
        // The release starts from the level reached at t == length, even when the note ends during
        // attack or decay, so the envelope has no jump. In the example above, a 0.1 s note
        // releases from 0.872.
        double held =
            length < a ? length / a : (length < a + d ? 1 - (1 - s) * (length - a) / d : s);
        // The release is linear over r; max(0, …) holds the level at 0 from length + r on.
        level = held * std::max(0.0, 1 - (t - length) / r);
    }
    return level;
}

// ---------------------------------------------------------------- instruments

// Distorted hardcore kick tuned to about 44 Hz: its long low lobes are what
// lifts spectrum element 0 past the logo's threshold.
void kick(Stereo& out, double start, double level) {
    // The start is truncated to a frame. Seeding the noise with that frame gives each kick its own
    // click that repeats identically on every run.
    int first = static_cast<int>(start * rate);
    Noise noise(static_cast<std::uint32_t>(first));
    double phase = 0;
    Filter tone;
    tone.set(2200, 0.6);
    const double span = 0.30;
    for (int i = 0; i < static_cast<int>(span * rate); ++i) {
        double t = static_cast<double>(i) / rate;
        // Pitch sweep: 38 + 150 + 10 = 198 Hz at t = 0, about 44 Hz by 50 ms, and 38 Hz in the
        // tail. Accumulating the phase keeps the waveform continuous while the frequency falls.
        double hz = 38 + 150 * std::exp(-t / 0.012) + 10 * std::exp(-t / 0.05);
        phase += 2 * pi * hz / rate;
        // A 1.5 ms linear attack, a hold at 1 until 0.11 s, then an exponential decay with a 0.05
        // s time constant.
        double amp = t < 0.0015 ? t / 0.0015 : (t < 0.11 ? 1.0 : std::exp(-(t - 0.11) / 0.05));
        // From 0.2 s a half cosine takes the amplitude to exactly 0 at 0.3 s, so the kick ends
        // without a click.
        amp *= t < 0.2 ? 1.0 : 0.5 + 0.5 * std::cos(pi * (t - 0.2) / (span - 0.2)); // ends at zero
        // tanh(4.5·sin) pushes the sine toward a square; dividing by tanh(4.5) brings the peak
        // back to exactly 1.
        double body = std::tanh(4.5 * std::sin(phase)) / std::tanh(4.5);
        double click = t < 0.004 ? noise.next() * (1 - t / 0.004) * 0.35 : 0.0;
        // A 2200 Hz low-pass with q 0.6 rounds off the saturation's upper harmonics and the noise
        // click. The kick is written to both channels equally.
        tone.run(amp * body + click);
        double v = level * tone.low;
        out.add(first + i, v, v);
    }
}

// Offbeat bass: a plucked saw-and-pulse with a closing filter.
void bass(Stereo& out, double start, int note, double level, double brightness) {
    // A 0.17 s note: a 3 ms attack, a 0.07 s exponential decay, and a half cosine that reaches 0
    // at the end of the span.
    int first = static_cast<int>(start * rate);
    Saw saw(0.25);
    Pulse pulse;
    Filter filter;
    double hz = midiHz(note);
    const double span = 0.17;
    for (int i = 0; i < static_cast<int>(span * rate); ++i) {
        double t = static_cast<double>(i) / rate;
        double amp =
            (t < 0.003 ? t / 0.003 : std::exp(-t / 0.07)) * (0.5 + 0.5 * std::cos(pi * t / span));
        // The cutoff falls from 300 + 3200 × brightness toward 300 Hz with a 0.05 s time constant.
        // With brightness 0 it stays at 300 Hz.
        filter.set(300 + brightness * 3200 * std::exp(-t / 0.05), 1.4);
        // The pulse is 0.2% sharp of the saw, so the two beat slowly against each other.
        filter.run(0.6 * saw.next(hz) + 0.4 * pulse.next(hz * 1.002, 0.5));
        double v = level * amp * filter.low;
        out.add(first + i, v, v);
    }
}

// A detuned stack of saws, spread across the stereo field.
void supersaw(Stereo& out, double start, double length, double note, double level, double cutoff,
              double attack, double release, int voices, double detune, double vibrato) {
    // The seed mixes the start frame with the note, so the notes of a chord struck together get
    // different random start phases.
    int first = static_cast<int>(start * rate);
    Noise noise(static_cast<std::uint32_t>(first) ^ static_cast<std::uint32_t>(note * 97));
    std::vector<Saw> saws;
    std::vector<double> spread, lefts, rights;
    for (int v = 0; v < voices; ++v) {
        // A random start phase in [0, 1): 0.5 + 0.5 × [−1, 1).
        saws.emplace_back(0.5 + 0.5 * noise.next());
        // Voices spread evenly over −1 … 1; for example, five voices sit at −1, −0.5, 0, 0.5 and
        // 1. A single voice sits at 0, which also avoids dividing by zero.
        double x = voices == 1 ? 0 : 2.0 * v / (voices - 1) - 1.0;
        spread.push_back(x);
        double l, r;
        // Panning at 0.8 × x keeps even the outer voices off the hard left and right.
        panGains(0.8 * x, l, r);
        lefts.push_back(l);
        rights.push_back(r);
    }
    Filter fl, fr;
    fl.set(cutoff, 0.7);
    fr.set(cutoff, 0.7);
    double hz = midiHz(note);
    // The note renders through its release, length + release seconds in all.
    int frames = static_cast<int>((length + release) * rate);
    // Dividing by √voices holds the loudness roughly steady as voices are added, since detuned
    // saws add in power rather than in amplitude.
    double norm = level / std::sqrt(static_cast<double>(voices));
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // The decay (0.15 s) and the sustain (0.8) are fixed for every supersaw; only attack and
        // release vary.
        double amp = adsr(t, length, attack, 0.15, 0.8, release);
        // Vibrato at 5.5 Hz, with a depth in semitones, begins at 0.18 s and fades in over 0.25 s,
        // so short stabs get none.
        double wobble =
            t > 0.18 ? vibrato * std::sin(2 * pi * 5.5 * t) * std::min(1.0, (t - 0.18) * 4) : 0;
        double l = 0, r = 0;
        for (int v = 0; v < voices; ++v) {
            // Each voice is detuned by spread × detune semitones plus the vibrato. For example,
            // detune 0.18 puts the outer voice 2^(0.18/12) ≈ 1.0104 times the base frequency.
            double s = saws[v].next(hz * std::pow(2.0, (spread[v] * detune + wobble) / 12.0));
            l += s * lefts[v];
            r += s * rights[v];
        }
        fl.run(l);
        fr.run(r);
        out.add(first + i, norm * amp * fl.low, norm * amp * fr.low);
    }
}

// Sustained pad: slow attack, soft filter.
void pad(Stereo& out, double start, double length, double note, double level, double cutoff) {
    // A slow 0.35 s attack, a 0.9 s release, four voices, a 0.12-semitone spread and no vibrato.
    supersaw(out, start, length, note, level, cutoff, 0.35, 0.9, 4, 0.12, 0.0);
}

// Square arpeggio pluck.
void pluck(Stereo& out, double start, double note, double level, double cutoff, double pan) {
    // 0.22 s long: a 2 ms attack, a 0.06 s exponential decay, and a linear fade that reaches 0 at
    // the end. The cutoff closes from cutoff to 0.4 × cutoff over about 0.04 s, and the pulse
    // width is 0.3.
    int first = static_cast<int>(start * rate);
    Pulse pulse;
    Filter filter;
    double hz = midiHz(note), gl, gr;
    panGains(pan, gl, gr);
    const double span = 0.22;
    for (int i = 0; i < static_cast<int>(span * rate); ++i) {
        double t = static_cast<double>(i) / rate;
        double amp = (t < 0.002 ? t / 0.002 : std::exp(-t / 0.06)) * (1 - t / span);
        filter.set(cutoff * (0.4 + 0.6 * std::exp(-t / 0.04)), 1.2);
        filter.run(pulse.next(hz, 0.3));
        double v = level * amp * filter.low;
        out.add(first + i, v * gl, v * gr);
    }
}

// A piano-like tone: decaying, slightly stretched partials and a soft hammer.
void piano(Stereo& out, double start, double length, double note, double level) {
    int first = static_cast<int>(start * rate);
    double hz = midiHz(note), gl, gr;
    // Pan follows pitch: note 66 sits in the centre and moves 1/30 of a side per semitone, clamped
    // to ±0.6. For example, note 81 pans to 0.5.
    panGains(std::clamp((note - 66) / 30.0, -0.6, 0.6), gl, gr);
    const int partials = 10;
    double amps[partials], decays[partials], freqs[partials], phases[partials] = {};
    for (int k = 0; k < partials; ++k) {
        int n = k + 1;
        // Partials are stretched sharp: partial n sits at n·hz·√(1 + 0.0004n²). For example, the
        // 10th partial is 1.0198 times 10·hz.
        freqs[k] = hz * n * std::sqrt(1 + 0.0004 * n * n);
        // Partials at or above 16 kHz are silenced. The others fall off as n^−1.2, with every
        // overtone scaled by a further 0.7.
        amps[k] = freqs[k] < 16000 ? std::pow(n, -1.2) * (n == 1 ? 1.0 : 0.7) : 0.0;
        // Higher partials and higher notes decay faster. The fundamental of a 261.6 Hz note has a
        // time constant of 2.2 / 1.35 ≈ 1.63 s.
        decays[k] = 2.2 / (1 + 0.35 * n) * std::pow(261.6 / hz, 0.35);
    }
    double release = 0.25;
    // The rendered span is the length, capped at 4 s, plus the 0.25 s damper release.
    int frames = static_cast<int>((std::min(length, 4.0) + release) * rate);
    Noise noise(static_cast<std::uint32_t>(first + note));
    Filter hammer;
    hammer.set(hz * 4, 0.8);
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // After the written length, the damper fades the note linearly to 0 over the release.
        double damper = t > length ? std::max(0.0, 1 - (t - length) / release) : 1.0;
        double v = 0;
        for (int k = 0; k < partials; ++k) {
            phases[k] += 2 * pi * freqs[k] / rate;
            v += amps[k] * std::exp(-t / decays[k]) * std::sin(phases[k]);
        }
        hammer.run(noise.next());
        // For the first 10 ms, band-passed noise around four times the fundamental adds a hammer
        // thump that fades linearly.
        v += t < 0.01 ? hammer.band * 0.5 * (1 - t / 0.01) : 0.0;
        // A 2 ms ramp at the start keeps the first sample from stepping.
        v *= level * damper * (t < 0.002 ? t / 0.002 : 1.0);
        out.add(first + i, v * gl, v * gr);
    }
}

// Noise through a filter with an exponential decay: hats, claps, crashes.
void noiseHit(Stereo& out, double start, double decay, double level, double hz, double q,
              bool highPass, double pan, std::uint32_t seed) {
    int first = static_cast<int>(start * rate);
    // The left channel reads only nl. The right channel mixes fresh nr noise with a second nl
    // value, so the sides are partly correlated, and nl advances twice per frame.
    Noise nl(seed), nr(seed + 7919);
    Filter fl, fr;
    fl.set(hz, q);
    fr.set(hz, q);
    double gl, gr;
    panGains(pan, gl, gr);
    // The sound renders for six decay time constants, where the exponential has fallen to about
    // 0.25%. The linear factor in amp then takes it exactly to 0 at the last frame.
    int frames = static_cast<int>(decay * 6 * rate);
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double amp =
            (t < 0.001 ? t / 0.001 : std::exp(-t / decay)) * (1 - static_cast<double>(i) / frames);
        fl.run(nl.next());
        fr.run(0.6 * nr.next() + 0.4 * nl.next());
        // highPass selects the high output; otherwise the band-pass output is used.
        double l = highPass ? fl.high : fl.band, r = highPass ? fr.high : fr.band;
        out.add(first + i, level * amp * l * gl, level * amp * r * gr);
    }
}

// Open hats decay over 0.05 s at 7500 Hz, panned right 0.25. Closed hats decay over 0.012 s at
// 9000 Hz, panned left 0.2. The seed is the start time in milliseconds, so each hit has its own
// noise.
void hat(Stereo& out, double start, bool open, double level) {
    noiseHit(out, start, open ? 0.05 : 0.012, level, open ? 7500 : 9000, 0.8, true,
             open ? 0.25 : -0.2, static_cast<std::uint32_t>(start * 1000));
}

void clap(Stereo& out, double start, double level) {
    // Three 6 ms bursts 9 ms apart, then a longer 0.07 s tail starting at 27 ms.
    for (int burst = 0; burst < 3; ++burst)
        noiseHit(out, start + burst * 0.009, 0.006, level * 0.8, 1400, 1.5, false, 0,
                 static_cast<std::uint32_t>(start * 977) + burst);
    noiseHit(out, start + 0.027, 0.07, level, 1300, 1.2, false, 0,
             static_cast<std::uint32_t>(start * 983));
}

void snare(Stereo& out, double start, double level) {
    // A sine body that falls from 245 to 185 Hz and decays with a 35 ms time constant over 0.15 s,
    // under band-passed noise at 2200 Hz.
    int first = static_cast<int>(start * rate);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(0.15 * rate); ++i) {
        double t = static_cast<double>(i) / rate;
        phase += 2 * pi * (185 + 60 * std::exp(-t / 0.01)) / rate;
        double v = level * 0.7 * std::exp(-t / 0.035) * std::sin(phase);
        out.add(first + i, v, v);
    }
    noiseHit(out, start, 0.045, level, 2200, 0.9, false, 0,
             static_cast<std::uint32_t>(start * 991));
}

void crash(Stereo& out, double start, double level) {
    // A high-passed wash, plus a quieter, resonant band-pass ring panned right 0.3.
    noiseHit(out, start, 0.45, level, 5000, 0.6, true, 0, static_cast<std::uint32_t>(start * 971));
    noiseHit(out, start, 0.25, level * 0.5, 3200, 2.0, false, 0.3,
             static_cast<std::uint32_t>(start * 967));
}

// Rising filtered noise that ends where the next section starts.
void riser(Stereo& out, double start, double end, double level) {
    // The sound spans exactly end − start, so it stops on the frame where the next section begins.
    int first = static_cast<int>(start * rate), frames = static_cast<int>((end - start) * rate);
    Noise nl(static_cast<std::uint32_t>(first)), nr(static_cast<std::uint32_t>(first) + 1);
    Filter fl, fr;
    for (int i = 0; i < frames; ++i) {
        double x = static_cast<double>(i) / frames;
        // The cutoff rises exponentially by a factor of 20: from 400 to 8000 Hz on the left and
        // from 420 to 8400 Hz on the right, so the sides differ.
        fl.set(400 * std::pow(20.0, x), 2.5);
        fr.set(420 * std::pow(20.0, x), 2.5);
        fl.run(nl.next());
        fr.run(nr.next());
        // The amplitude grows as x², starting from silence and rising to level at the end.
        double amp = level * x * x;
        out.add(first + i, amp * fl.band, amp * fr.band);
    }
}

// ---------------------------------------------------------------- effects

// A small Schroeder-Moorer hall: eight damped combs and four allpasses a side.
void reverb(const Stereo& in, Stereo& out, double wet) {
    // These are delay lengths in samples. The right side adds 23 samples to each, so the two
    // channels decorrelate.
    const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allpasses[4] = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
        const std::vector<float>& src = side == 0 ? in.l : in.r;
        std::vector<float>& dst = side == 0 ? out.l : out.r;
        int spread = side == 0 ? 0 : 23;
        // acc collects the sum of the eight parallel combs for the whole track, in double
        // precision, before the allpasses run in series over it.
        std::vector<double> acc(totalFrames, 0.0);
        for (int c = 0; c < 8; ++c) {
            std::vector<double> line(combs[c] + spread, 0.0);
            double store = 0;
            std::size_t at = 0;
            for (int i = 0; i < totalFrames; ++i) {
                // The value read is the input from line.size() frames earlier, fed back through
                // the loop.
                double y = line[at];
                // A one-pole low-pass inside the feedback loop damps high frequencies a little
                // more on every pass.
                store = y * 0.75 + store * 0.25;
                // The input enters at 0.015 and the feedback gain is 0.86, so each comb rings down
                // rather than growing.
                line[at] = src[i] * 0.015 + store * 0.86;
                at = (at + 1) % line.size();
                acc[i] += y;
            }
        }
        for (int a = 0; a < 4; ++a) {
            std::vector<double> line(allpasses[a] + spread, 0.0);
            std::size_t at = 0;
            for (int i = 0; i < totalFrames; ++i) {
                double buffered = line[at];
                // An allpass with gain 0.5. Each stage overwrites acc in place, so the four stages
                // run one after another.
                double y = -acc[i] + buffered;
                line[at] = acc[i] + buffered * 0.5;
                at = (at + 1) % line.size();
                acc[i] = y;
            }
        }
        // Adds into dst rather than assigning, so out keeps whatever it already holds; mixdown
        // passes a fresh Stereo.
        for (int i = 0; i < totalFrames; ++i)
            dst[i] += static_cast<float>(acc[i] * wet);
    }
}

// Ping-pong echo, a dotted eighth apart, darkening as it repeats.
void echo(const Stereo& in, Stereo& out, double wet) {
    // A dotted eighth is 0.75 beat: 0.2609 s, which truncates to 11,504 frames.
    int delay = static_cast<int>(beat * 0.75 * rate);
    std::vector<double> l(totalFrames, 0.0), r(totalFrames, 0.0);
    Filter fl, fr;
    fl.set(3500, 0.7);
    fr.set(3500, 0.7);
    for (int i = 0; i < totalFrames; ++i) {
        // Cross feedback: the left line reads the right one's past output, and the right reads the
        // left's.
        double fromR = i >= delay ? r[i - delay] : 0.0, fromL = i >= delay ? l[i - delay] : 0.0;
        // Only the left side takes the mono input, undelayed. Repeats then alternate right, left
        // and so on, one delay apart, each scaled by 0.4 and low-passed again at 3500 Hz.
        fl.run(0.5 * (in.l[i] + in.r[i]) + 0.4 * fromR);
        fr.run(0.4 * fromL);
        l[i] = fl.low;
        r[i] = fr.low;
        out.l[i] += static_cast<float>(l[i] * wet);
        out.r[i] += static_cast<float>(r[i] * wet);
    }
}

// ---------------------------------------------------------------- the song

// Chords as a root (MIDI note in the bass octave) and a minor flag.
struct Chord {
    // A MIDI root note; minor selects a third 3 semitones up instead of 4.
    int root;
    bool minor;
};

constexpr Chord Dm{38, true}, Bb{46, false}, F{41, false}, C{48, false}, Em{40, true}, G{43, false},
    D{50, false};

// The bass note, kept between F2 and E3 so that it stays out of element 0.
int bassNote(const Chord& c) {
    // Moves the root by octaves into 41 … 52. For example, Dm (38) becomes 50, while C (48) and D
    // (50) stay where they are.
    int n = c.root;
    while (n < 41)
        n += 12;
    while (n > 52)
        n -= 12;
    return n;
}

// Close voicing of the triad around middle C and above.
std::vector<int> voicing(const Chord& c, int low) {
    // Each triad note is raised by octaves until it reaches low, then the notes are sorted. For
    // example, Dm with low 62 gives 38→62, 41→65 and 45→69. There are always three notes, which
    // the arpeggios' % 3 indexing relies on.
    int third = c.minor ? 3 : 4;
    std::vector<int> notes = {c.root, c.root + third, c.root + 7};
    for (int& n : notes)
        while (n < low)
            n += 12;
    std::sort(notes.begin(), notes.end());
    return notes;
}

struct Note {
    double at;     // beats from the phrase start
    double length; // beats
    int pitch;     // MIDI
};

// The main theme in F major over Dm - Bb - F - C, in the 3-3-2 push of the genre.
std::vector<Note> theme() {
    // MIDI pitches of the theme's notes.
    const int a5 = 81, g5 = 79, f5 = 77, d5 = 74, c5 = 72, c6 = 84, d6 = 86, e5 = 76;
    // Three pitches per bar, struck at beats 0, 1.5 and 3 of the bar, the 3-3-2 split of eight
    // eighths.
    const int bars[8][3] = {{a5, a5, g5}, {f5, f5, d5}, {c5, f5, a5}, {g5, g5, e5},
                            {a5, a5, c6}, {d6, c6, a5}, {c6, a5, f5}, {g5, a5, g5}};
    std::vector<Note> notes;
    for (int bar = 0; bar < 8; ++bar) {
        // Bars are four beats, so the eight bars cover beats 0 … 32 of the phrase.
        double base = bar * 4;
        // Bar 3 is played as a held g5 for three beats, then e5, instead of the three-hit pattern.
        if (bar == 3) {
            notes.push_back({base, 3, g5});
            notes.push_back({base + 3, 1, e5});
            continue;
        }
        notes.push_back({base, 1.5, bars[bar][0]});
        notes.push_back({base + 1.5, 1.5, bars[bar][1]});
        notes.push_back({base + 3, 1, bars[bar][2]});
    }
    return notes;
}

class Song {
  public:
    // The buses are mixed separately in mixdown. kicks is never ducked. drums is ducked lightly.
    // low, music and echoes are ducked fully. music, echoes and half of drums feed the reverb, and
    // echoes alone feeds the echo.
    Stereo kicks, low, drums, music, send, echoes;
    // Kick times in seconds, in the order kickAt was called. main compares this vector with
    // kickSchedule element by element, so values and order must both match.
    std::vector<double> kickTimes;

    void kickAt(double b, double level = 0.72) {
        kick(kicks, beatTime(b), level);
        kickTimes.push_back(beatTime(b));
    }
    // Four on the floor with offbeat bass and hats, one chord a bar.
    void groove(double from, double bars, const std::vector<Chord>& chords, double bassLevel,
                double brightness, bool claps, bool hats) {
        // Renders bars × 4 beats. The chord changes every four beats, cycling through chords. For
        // example, beat 17 of a call uses chords[(17/4) % n]. Each beat gets a kick, a bass note
        // and an open hat on the offbeat, closed hats on the sixteenths on either side of it, and
        // a clap on every odd beat. A bassLevel of 0 leaves the bass out.
        for (int b = 0; b < static_cast<int>(bars * 4); ++b) {
            double at = from + b;
            const Chord& chord = chords[(b / 4) % chords.size()];
            kickAt(at);
            if (bassLevel > 0)
                bass(low, beatTime(at + 0.5), bassNote(chord), bassLevel, brightness);
            if (hats) {
                hat(drums, beatTime(at + 0.5), true, 0.16);
                hat(drums, beatTime(at + 0.25), false, 0.07);
                hat(drums, beatTime(at + 0.75), false, 0.07);
            }
            if (claps && b % 2 == 1)
                clap(drums, beatTime(at), 0.55);
        }
    }
    // Supersaw chord stabs on the 3-3-2 rhythm.
    void stabs(double from, double bars, const std::vector<Chord>& chords, double level) {
        // Each of the three hits plays every note of the triad as its own five-voice supersaw.
        const double hits[3] = {0, 1.5, 3};
        const double lengths[3] = {1.2, 1.2, 0.8};
        for (int bar = 0; bar < static_cast<int>(bars); ++bar) {
            const Chord& chord = chords[bar % chords.size()];
            for (int h = 0; h < 3; ++h)
                for (int n : voicing(chord, 62))
                    supersaw(music, beatTime(from + bar * 4 + hits[h]), lengths[h] * beat, n, level,
                             5200, 0.004, 0.08, 5, 0.18, 0);
        }
    }
    void pads(double from, double bars, const std::vector<Chord>& chords, double level,
              double cutoff) {
        // Each bar holds a triad voiced from note 55, plus the root an octave up at 0.7 of the
        // level.
        for (int bar = 0; bar < static_cast<int>(bars); ++bar) {
            const Chord& chord = chords[bar % chords.size()];
            for (int n : voicing(chord, 55))
                pad(music, beatTime(from + bar * 4), 4 * beat, n, level, cutoff);
            pad(music, beatTime(from + bar * 4), 4 * beat, chord.root + 12, level * 0.7, cutoff);
        }
    }
    void lead(double from, const std::vector<Note>& notes, double level, int transpose,
              int maxBars) {
        for (const Note& n : notes) {
            // Only notes that start before maxBars × 4 beats are played. For example, maxBars 3
            // keeps the notes before beat 12.
            if (n.at >= maxBars * 4)
                continue;
            double start = beatTime(from + n.at);
            // Notes sound for 92% of their written length, which separates repeated pitches. A
            // quieter, darker three-voice copy goes to echoes to feed the ping-pong echo.
            supersaw(music, start, n.length * beat * 0.92, n.pitch + transpose, level, 7000, 0.006,
                     0.12, 7, 0.22, 0.25);
            supersaw(echoes, start, n.length * beat * 0.92, n.pitch + transpose, level * 0.5, 4000,
                     0.006, 0.1, 3, 0.1, 0.25);
        }
    }
    void snareRoll(double from, double beats, double level) {
        // Sixteenth notes whose level rises linearly from 0.35 × level toward the full level on
        // the last step.
        int steps = static_cast<int>(beats * 4);
        for (int s = 0; s < steps; ++s) {
            double x = static_cast<double>(s) / steps;
            snare(drums, beatTime(from + s * 0.25), level * (0.35 + 0.65 * x));
        }
    }
};

void compose(Song& song) {
    const std::vector<Chord> home = {Dm, Bb, F, C};
    const std::vector<Chord> lifted = {Em, C, G, D};
    const std::vector<Chord> anthem = {F, C, Dm, Bb}; // the outro's turn home
    std::vector<Note> tune = theme();

    // Intro, beats 0-19 under the logo: kick on every beat from the start.
    song.groove(0, 1, {Dm}, 0, 0, false, true);
    // The intro builds one bar at a time: bass from beat 4, claps from beat 8, a brighter bass
    // each bar, then two bars of C up to beat 20.
    song.groove(4, 1, {Bb}, 0.22, 0.15, false, true);
    song.groove(8, 1, {F}, 0.26, 0.3, true, true);
    song.groove(12, 2, {C}, 0.3, 0.45, true, true);
    song.pads(0, 4, home, 0.09, 900);
    song.pads(16, 1, {C}, 0.09, 1600);
    // Sixteen eighth-note plucks from beat 8. (s / 4) % 4 changes chord every four plucks, which
    // is two beats, and the cutoff opens by 120 Hz per step.
    for (int s = 0; s < 16; ++s) {
        std::vector<int> tones = voicing(home[s / 4 % 4], 69);
        pluck(song.echoes, beatTime(8 + s * 0.5), tones[s % 3], 0.10, 900 + s * 120, 0);
    }
    song.snareRoll(16, 4, 0.34);
    // The riser ends on beat 20, where the wave part and its crash begin.
    riser(song.music, beatTime(14), beatTime(20), 0.11);

    // Wave part, beats 20-65: the theme, then a half-bar break into the lift.
    crash(song.drums, beatTime(20), 0.35);
    // 11 bars are beats 20 … 64. The kicks stop at 64, which leaves beats 64 and 65 as the break
    // that kickSchedule's run(0, 64) skips.
    song.groove(20, 11, home, 0.34, 0.8, true, true);
    song.stabs(20, 11, home, 0.055);
    song.pads(20, 11, home, 0.05, 2500);
    song.lead(20, tune, 0.11, 0, 8);
    // After the full theme (beats 20 … 52), its first three bars repeat an octave up, ending at
    // beat 64.
    song.lead(52, tune, 0.08, 12, 3);
    song.snareRoll(64, 2, 0.4);
    riser(song.music, beatTime(60), beatTime(66), 0.12);
    // A single held note (79) fills the two-beat break.
    supersaw(song.music, beatTime(64), 2 * beat, 79, 0.09, 6000, 0.01, 0.2, 7, 0.22, 0.3);

    // Twirl part, beats 66-91: up a tone, a sixteenth arpeggio and long notes.
    crash(song.drums, beatTime(66), 0.35);
    // Six bars are beats 66 … 90; beats 90 and 91 are the break before the cards.
    song.groove(66, 6, lifted, 0.34, 1.0, true, true);
    song.pads(66, 6, lifted, 0.06, 3000);
    // 96 sixteenths over 24 beats, changing chord every 16 steps (four beats). Steps 3 and 4 of
    // the pattern are the first and second triad notes an octave up, via tones[step % 3] + 12 ×
    // (step / 3). The pan alternates ±0.35, and the cutoff sways with a slow sine.
    for (int s = 0; s < 24 * 4; ++s) {
        const Chord& chord = lifted[(s / 16) % 4];
        std::vector<int> tones = voicing(chord, 64);
        const int order[8] = {0, 1, 2, 3, 2, 1, 3, 4};
        int step = order[s % 8];
        int note = tones[step % 3] + 12 * (step / 3);
        pluck(song.echoes, beatTime(66 + s * 0.25), note, 0.13, 2400 + 1800 * std::sin(s * 0.05),
              (s % 2 ? 0.35 : -0.35));
    }
    const int longNotes[6] = {83, 84, 86, 81, 83, 84};
    // One long note per bar, held for 3.8 of its 4 beats.
    for (int bar = 0; bar < 6; ++bar)
        supersaw(song.music, beatTime(66 + bar * 4), 3.8 * beat, longNotes[bar], 0.08, 6500, 0.02,
                 0.3, 7, 0.2, 0.3);
    song.snareRoll(90, 2, 0.4);
    riser(song.music, beatTime(86), beatTime(92), 0.12);

    // Cards, beats 92-155: a breakdown on piano and pads, then the last chorus.
    crash(song.drums, beatTime(92), 0.3);
    // The breakdown runs from beat 92 to beat 124 with no groove, so it has no kicks; kickSchedule
    // skips these beats.
    song.pads(92, 8, home, 0.08, 1800);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& chord = home[bar % 4];
        // Each bar opens with a full-bar triad from note 57 plus the chord root in the bass, then
        // quieter triads on beats 2 to 4, each 0.9 beat long.
        for (int n : voicing(chord, 57))
            piano(song.music, beatTime(92 + bar * 4), 3.8 * beat, n, 0.065);
        piano(song.music, beatTime(92 + bar * 4), 3.8 * beat, chord.root, 0.06);
        for (int half = 1; half < 4; ++half)
            for (int n : voicing(chord, 57))
                piano(song.music, beatTime(92 + bar * 4 + half), 0.9 * beat, n, 0.025);
    }
    // The theme on piano covers beats 92 … 124, leading into the chorus.
    for (const Note& n : tune)
        piano(song.music, beatTime(92 + n.at), n.length * beat, n.pitch, 0.12);
    // Open hats on every other offbeat, from beat 108.5 to 122.5.
    for (int b = 108; b < 124; b += 2)
        hat(song.drums, beatTime(b + 0.5), true, 0.1);
    song.snareRoll(120, 4, 0.38);
    riser(song.music, beatTime(116), beatTime(124), 0.13);
    crash(song.drums, beatTime(124), 0.35);
    // The last chorus, beats 124 … 156, with kicks. It matches kickSchedule's run(124, 156).
    song.groove(124, 8, home, 0.34, 1.0, true, true);
    song.stabs(124, 8, home, 0.055);
    song.pads(124, 8, home, 0.05, 3000);
    song.lead(124, tune, 0.11, 0, 8);
    for (const Note& n : tune)
        piano(song.music, beatTime(124 + n.at), n.length * beat, n.pitch + 12, 0.04);

    // Outro, beats 156-187, then a last chord that rings out.
    crash(song.drums, beatTime(156), 0.3);
    // The groove stops at beat 180, but the pads run eight bars, to beat 188.
    song.groove(156, 6, anthem, 0.3, 0.6, true, true);
    song.pads(156, 8, anthem, 0.07, 1400);
    for (int s = 0; s < 24 * 2; ++s) {
        std::vector<int> tones = voicing(anthem[(s / 8) % 4], 69);
        // 48 eighth-note plucks over 24 beats, changing chord every eight plucks. Every sixth
        // pluck jumps an octave, and the level falls from 0.08 to 0.08 × (1 − 47/60) ≈ 0.017 on
        // the last one.
        pluck(song.echoes, beatTime(156 + s * 0.5), tones[s % 3] + (s % 6 == 5 ? 12 : 0),
              0.08 * (1 - s / 60.0), 1800, 0);
    }
    riser(song.music, beatTime(182), beatTime(188), 0.08);
    // A single kick at beat 188 (about 65.46 s). It is the last entry in both kickTimes and
    // kickSchedule.
    song.kickAt(188);
    crash(song.drums, beatTime(188), 0.4);
    // voicing(F, 53) gives F 53, A 57 and C 60.
    for (int n : voicing(F, 53)) {
        pad(song.music, beatTime(188), 8 * beat, n, 0.1, 2000);
        piano(song.music, beatTime(188), 12 * beat, n, 0.06);
        piano(song.music, beatTime(188), 12 * beat, n + 12, 0.04);
    }
    // The lowest F here, two octaves below the chord's bottom note (53 − 24).
    piano(song.music, beatTime(188), 12 * beat, 29, 0.07);
    supersaw(song.music, beatTime(188), 6 * beat, 77, 0.08, 5000, 0.01, 1.5, 7, 0.2, 0.25);
}

// Ducking of everything but the kick: down by depth at each kick, back over 0.1 s.
std::vector<float> sidechain(const std::vector<double>& kicks, double depth) {
    // Gain starts at 1 everywhere. Each kick pulls it down for 0.32 s, and min keeps the deepest
    // dip where the envelopes of neighbouring kicks overlap.
    std::vector<float> gain(totalFrames, 1.0f);
    for (double at : kicks) {
        int first = static_cast<int>(at * rate);
        // The bound on first + i keeps a kick near the end from writing past the buffer.
        for (int i = 0; i < static_cast<int>(0.32 * rate) && first + i < totalFrames; ++i) {
            double t = static_cast<double>(i) / rate;
            // The envelope ramps to 1 over 4 ms, then decays with a 0.09 s time constant. For
            // example, with depth 0.7 the gain is 0.3 at 4 ms and about 1 − 0.7 × 0.344 ≈ 0.76 at
            // 0.1 s.
            double env = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.09);
            gain[first + i] = std::min(gain[first + i], static_cast<float>(1 - depth * env));
        }
    }
    return gain;
}

// Gentle above 0.75, never past 1: keeps the kick's peaks musical.
double softClip(double x) {
    // Values up to 0.75 in magnitude pass unchanged. Above that, tanh compresses the excess so the
    // magnitude approaches 1 but never reaches it. For example, 1.0 becomes 0.75 + 0.25 × tanh(1)
    // ≈ 0.94. The sign is kept.
    double a = std::fabs(x);
    if (a <= 0.75)
        return x;
    double y = 0.75 + 0.25 * std::tanh((a - 0.75) / 0.25);
    return x < 0 ? -y : y;
}

struct Pcm {
    std::vector<std::int16_t> samples; // interleaved L, R
    // Samples are interleaved, so each frame is one left–right pair.
    int frames() const { return static_cast<int>(samples.size() / 2); }
};

Pcm mixdown(Song& song) {
    // wet starts silent; reverb and then echo both add into it.
    Stereo wet;
    // The reverb input is music plus echoes plus half of drums. Kicks and bass get no reverb.
    Stereo sends = song.music;
    for (int i = 0; i < totalFrames; ++i) {
        sends.l[i] += song.echoes.l[i] + 0.5f * song.drums.l[i];
        sends.r[i] += song.echoes.r[i] + 0.5f * song.drums.r[i];
    }
    reverb(sends, wet, 0.9);
    echo(song.echoes, wet, 0.8);
    // Two duck curves from the same kicks: depth 0.7 for bass, music, reverb, echo and echoes, and
    // depth 0.35 for drums. The kicks themselves are never ducked.
    std::vector<float> duck = sidechain(song.kickTimes, 0.7);
    std::vector<float> duckLight = sidechain(song.kickTimes, 0.35);
    Pcm pcm;
    pcm.samples.resize(2 * static_cast<std::size_t>(totalFrames));
    const double fadeStart = length - 3.0;
    for (int i = 0; i < totalFrames; ++i) {
        double t = static_cast<double>(i) / rate;
        // Over the last 3 s, a raised cosine fades the mix from 1 to 0 at 72 s.
        double fade = t < fadeStart ? 1.0 : 0.5 + 0.5 * std::cos(pi * (t - fadeStart) / 3.0);
        double l = song.kicks.l[i] +
                   duck[i] * (1.6 * song.low.l[i] + 1.4 * (song.music.l[i] + wet.l[i]) +
                              1.3 * song.echoes.l[i]) +
                   duckLight[i] * 1.2 * song.drums.l[i];
        double r = song.kicks.r[i] +
                   duck[i] * (1.6 * song.low.r[i] + 1.4 * (song.music.r[i] + wet.r[i]) +
                              1.3 * song.echoes.r[i]) +
                   duckLight[i] * 1.2 * song.drums.r[i];
        // After soft clipping the magnitude is below 1, so ×0.86 keeps it under 0.86 and the
        // ×32767 conversion below stays well inside the int16 range.
        l = softClip(l * fade) * 0.86;
        r = softClip(r * fade) * 0.86;
        pcm.samples[2 * i] = static_cast<std::int16_t>(std::lround(l * 32767));
        pcm.samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(r * 32767));
    }
    return pcm;
}

// ---------------------------------------------------------------- files

void putLe(std::string& out, std::uint32_t value, int bytes) {
    // Writes value least significant byte first, as RIFF requires.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWav(const char* path, const Pcm& pcm) {
    // Each 16-bit sample takes 2 bytes.
    std::uint32_t data = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::string header = "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4 bytes), the fmt chunk (24), the
    // data header (8) and the data, which is 36 + data.
    putLe(header, 36 + data, 4);
    header += "WAVEfmt ";
    putLe(header, 16, 4);
    putLe(header, 1, 2);        // PCM
    putLe(header, 2, 2);        // stereo
    putLe(header, rate, 4);     // frames a second
    putLe(header, rate * 4, 4); // bytes a second
    putLe(header, 4, 2);        // bytes a frame
    putLe(header, 16, 2);       // bits a sample
    header += "data";
    putLe(header, data, 4);
    // The body is packed low byte first by hand, so the file is little-endian whatever the host's
    // byte order.
    std::string body(data, '\0');
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        std::uint16_t s = static_cast<std::uint16_t>(pcm.samples[i]);
        body[2 * i] = static_cast<char>(s & 0xFF);
        body[2 * i + 1] = static_cast<char>(s >> 8);
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // fclose is checked because buffered write errors can surface only there, and ok is combined
    // after the close so the file is closed on every path.
    return std::fclose(file) == 0 && ok;
}

// Reads the 16-bit stereo WAV that writeWav makes (and any like it).
bool readWav(const char* path, Pcm& pcm) {
    // The whole file is read into memory before parsing.
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    std::fclose(file);
    // Skips the 12-byte RIFF header, then walks the chunks looking for "data". The fmt chunk is
    // not read, so data is taken as interleaved 16-bit samples.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // The count is clamped to the bytes actually present, and halved to samples, so a
            // truncated file still loads what it holds. An odd trailing byte is dropped.
            std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            pcm.samples.resize(count);
            std::memcpy(pcm.samples.data(), bytes.data() + at + 8, count * 2);
            // Even with a data chunk found, success requires the file to begin with "RIFF".
            return bytes.compare(0, 4, "RIFF") == 0;
        }
        // RIFF pads chunks with an odd size to an even length, so one extra byte is skipped.
        at += 8 + size + (size & 1);
    }
    // With no data chunk, the read fails and pcm stays untouched.
    return false;
}

// Decodes an MP3 to 16-bit stereo at 44.1 kHz as the demo's decoder does
// (libmpg123, its default gapless handling).
bool readMp3(const char* path, Pcm& pcm) {
    mpg123_init();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return false;
    // Clears every accepted output format, then accepts only 44.1 kHz stereo signed 16-bit, the
    // layout Pcm holds.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open(handle, path) == MPG123_OK;
    unsigned char buffer[16384];
    // Each read appends whatever it decoded. MPG123_DONE ends the loop with ok still true.
    // MPG123_NEW_FORMAT is tolerated, and any other status except MPG123_OK ends the loop as a
    // failure.
    while (ok) {
        size_t done = 0;
        int status = mpg123_read(handle, buffer, sizeof buffer, &done);
        std::size_t old = pcm.samples.size();
        // done is in bytes; done / 2 is the count of whole 16-bit samples appended.
        pcm.samples.resize(old + done / 2);
        if (done >= 2)
            std::memcpy(pcm.samples.data() + old, buffer, done / 2 * 2);
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            ok = false;
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return ok;
}

// ---------------------------------------------------------------- the check

constexpr int window = 512;

// Spectrum element 0 heard at frame pos: the last 512 frames before it, mono,
// Hann-windowed; |X[0]| * 4 / 512.
double element0(const Pcm& pcm, int pos, const std::vector<double>& hann) {
    // Positions with fewer than 512 frames before them, or past the end, read as 0. Each frame is
    // the mean of left and right, scaled to [−1, 1).
    if (pos < window || pos > pcm.frames())
        return 0;
    double sum = 0;
    const std::int16_t* s = &pcm.samples[2 * static_cast<std::size_t>(pos - window)];
    for (int n = 0; n < window; ++n)
        sum += hann[n] * (s[2 * n] + s[2 * n + 1]) / 2.0 / 32768.0;
    // The Hann window sums to 256, so a steady signal of amplitude A gives |sum| = 256A, and × 4 /
    // 512 reads it as 2A. For example, a steady 0.5 reads 1.0.
    return std::fabs(sum) * 4 / window;
}

// The logo as the demo runs it: beat picture on a pass whose element 0
// exceeds 0.7, back to normal once a pass comes more than 0.1 s later.
// Returns the times at which it turned to the beat picture.
std::vector<double> logoFlips(const Pcm& pcm, const std::vector<double>& hann, double fps,
                              double phase, double until) {
    // Samples element 0 once per display frame, from phase up to until. A flip is recorded only
    // when the beat picture turns on, never while it stays on.
    std::vector<double> flips;
    bool beatShown = false;
    double beatTimeSeen = -1;
    for (int frame = 0;; ++frame) {
        double t = phase + frame / fps;
        if (t > until)
            break;
        double e0 = element0(pcm, static_cast<int>(t * rate), hann);
        if (e0 > 0.7) {
            if (!beatShown)
                flips.push_back(t);
            beatShown = true;
            beatTimeSeen = t;
        }
        // This is tested after the update, so a pass that has just seen a high value never turns
        // the picture off. It turns off only on a pass more than 0.1 s after the last high one.
        if (beatTimeSeen + 0.1 < t)
            beatShown = false;
    }
    return flips;
}

std::vector<double> kickSchedule() {
    // The same kicks compose() places: every beat but the breaks.
    std::vector<double> times;
    // Pushes the times of beats from up to, but not including, to.
    auto run = [&](int from, int to) {
        for (int b = from; b < to; ++b)
            times.push_back(beatTime(b));
    };
    // Beats 0 … 63: the intro grooves and the wave part. Beats 64 and 65 are the break.
    run(0, 64);
    // The twirl part, stopping before its two-beat break.
    run(66, 90);
    // The last chorus. The breakdown, beats 92 to 123, has no kicks.
    run(124, 156);
    // The outro groove. The call order matches compose's groove calls, so the vectors compare
    // equal element by element.
    run(156, 180);
    times.push_back(beatTime(188));
    return times;
}

bool check(const Pcm& pcm) {
    // A 512-point periodic Hann window, the same one element0 expects.
    std::vector<double> hann(window);
    for (int n = 0; n < window; ++n)
        hann[n] = 0.5 - 0.5 * std::cos(2 * pi * n / window);

    // Level.
    double peak = 0, square = 0;
    // Peak and RMS are taken over every sample of both channels.
    for (std::int16_t s : pcm.samples) {
        peak = std::max(peak, std::fabs(s / 32768.0));
        square += (s / 32768.0) * (s / 32768.0);
    }
    // max with 1 keeps an empty file from dividing by zero.
    double rms = std::sqrt(square / std::max<std::size_t>(1, pcm.samples.size()));
    std::printf("length %.2f s, peak %.1f dBFS, RMS %.1f dBFS\n",
                static_cast<double>(pcm.frames()) / rate, 20 * std::log10(peak),
                20 * std::log10(rms));
    // The file must hold at least 70 s of frames to pass.
    bool ok = pcm.frames() >= 70 * rate;

    // Every kick while the demo runs: element 0 high soon after, low before the next.
    std::vector<double> kicks = kickSchedule();
    double lowestPeak = 1e9, highestGap = 0, shortestRun = 1e9;
    int counted = 0;
    // Measures kicks up to 54.5 s, which is beats 0 … 156. Beat 156 at about 54.32 s is the
    // outro's first kick.
    for (std::size_t k = 0; k < kicks.size() && kicks[k] < 54.5; ++k) {
        double at = kicks[k];
        // The last kick has no successor, so its gap window runs to 0.6 s after it.
        double next = k + 1 < kicks.size() ? kicks[k + 1] : at + 1;
        double best = 0, above = 0;
        // In the first 150 ms after each kick, element 0 is sampled every 0.5 ms for its peak and
        // for the total time spent above 0.7.
        for (double t = at; t < at + 0.15; t += 0.0005) {
            double e0 = element0(pcm, static_cast<int>(t * rate), hann);
            best = std::max(best, e0);
            above += e0 > 0.7 ? 0.0005 : 0;
        }
        double gap = 0;
        // The gap window starts 0.2 s after the kick and ends at the next kick or 0.6 s, whichever
        // comes first. Between regular kicks that is about 0.2 … 0.348 s; before a break it is the
        // full 0.2 … 0.6 s.
        for (double t = at + 0.2; t < std::min(next, at + 0.6); t += 0.0005)
            gap = std::max(gap, element0(pcm, static_cast<int>(t * rate), hann));
        // Detailed lines are printed only for the kicks under the logo, before 7 s.
        if (at < 7.0)
            std::printf("  beat %2d at %.3f s: element 0 peak %.2f, above 0.7 for %.0f ms, "
                        "gap max %.2f\n",
                        static_cast<int>(k), at, best, above * 1000, gap);
        lowestPeak = std::min(lowestPeak, best);
        shortestRun = std::min(shortestRun, above);
        highestGap = std::max(highestGap, gap);
        ++counted;
    }
    std::printf("%d kicks to 54.5 s: lowest element-0 peak %.2f, shortest time above 0.7 "
                "%.0f ms, highest value between kicks %.2f\n",
                counted, lowestPeak, shortestRun * 1000, highestGap);
    // Every measured kick must peak above 0.85 and stay above 0.7 for more than 30 ms, and no gap
    // may reach 0.6.
    ok = ok && lowestPeak > 0.85 && highestGap < 0.6 && shortestRun > 0.03;

    // The logo over the first 7 seconds, at several frame rates and phases.
    int expected = 0;
    // Kicks before 7 s are beats 0 … 19 (beat 19 is at about 6.67 s), so the logo must flip
    // exactly 20 times.
    for (double at : kicks)
        expected += at < 7.0;
    for (double fps : {30.0, 60.0, 144.0}) {
        int fewest = 1 << 20, most = 0;
        for (int p = 0; p < 50; ++p) {
            // Fifty phase offsets spread across one frame interval, so the result cannot hinge on
            // where the display frames happen to fall relative to the kicks.
            int flips = static_cast<int>(logoFlips(pcm, hann, fps, p / 50.0 / fps, 7.0).size());
            fewest = std::min(fewest, flips);
            most = std::max(most, flips);
        }
        std::printf("logo at %3.0f fps over the first 7 s: %d to %d flips (kicks: %d)\n", fps,
                    fewest, most, expected);
        // Every phase at every frame rate must give exactly one flip per kick, no more and no
        // fewer.
        ok = ok && fewest == expected && most == expected;
    }
    std::printf("%s\n", ok ? "check passed" : "CHECK FAILED");
    return ok;
}

// Prints element 0 every millisecond between two times, for tuning.
void trace(const Pcm& pcm, double from, double to) {
    std::vector<double> hann(window);
    for (int n = 0; n < window; ++n)
        hann[n] = 0.5 - 0.5 * std::cos(2 * pi * n / window);
    // Steps from from to to in 1 ms steps. Times outside the audio print 0, because element0
    // returns 0 there.
    for (double t = from; t < to; t += 0.001)
        std::printf("%.3f %.3f\n", t, element0(pcm, static_cast<int>(t * rate), hann));
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: soundgen render OUT.wav | soundgen check FILE.wav|FILE.mp3\n"
                      "       soundgen trace FILE FROM TO | soundgen --help\n"
                      "  render  writes the soundtrack, then checks it as check does\n"
                      "  check   checks that every kick lifts spectrum element 0 past the\n"
                      "          logo's threshold and lets it fall back between kicks\n"
                      "  trace   prints element 0 every millisecond from FROM to TO seconds\n");
}

int usage() {
    printUsage(stderr);
    return 2;
}

// The whole string must parse as a finite number. value is written even when parsing fails.
bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

} // namespace

int main(int argc, char** argv) {
    // --help or -h is recognised only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return 0;
    }
    // render and check take exactly one path; five arguments are accepted only for trace.
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[1], "trace") == 0))
        return usage();
    std::string mode = argv[1], path = argv[2];
    double from = 0, to = 0;
    if (mode == "trace" && !(parseNumber(argv[3], from) && parseNumber(argv[4], to))) {
        std::fprintf(stderr, "soundgen: trace needs two numbers of seconds\n");
        return usage();
    }
    Pcm pcm;
    if (mode == "render") {
        Song song;
        compose(song);
        // Render refuses to write the file unless the kicks compose placed equal kickSchedule
        // exactly, because check measures only the scheduled times.
        if (song.kickTimes != kickSchedule()) {
            std::fprintf(stderr, "soundgen: the check's kick schedule differs from the song's\n");
            return 1;
        }
        pcm = mixdown(song);
        if (!writeWav(path.c_str(), pcm)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    } else if (mode == "check" || mode == "trace") {
        // A ".mp3" suffix, compared case-sensitively, selects libmpg123. Any other name is read as
        // WAV.
        bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
        if (!(mp3 ? readMp3(path.c_str(), pcm) : readWav(path.c_str(), pcm))) {
            std::fprintf(stderr, "soundgen: cannot read %s\n", path.c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "soundgen: unknown command '%s'\n", mode.c_str());
        return usage();
    }
    // Trace prints its values and exits 0 without running the check.
    if (mode == "trace") {
        trace(pcm, from, to);
        return 0;
    }
    // Exits with 0 when the check passes and 1 when it fails; usage errors return 2 earlier.
    return check(pcm) ? 0 : 1;
}
