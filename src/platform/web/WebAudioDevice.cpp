// Sound in the page: Web Audio. An AudioContext asked for 44 100 Hz (the
// soundtrack's rate; a browser that will not gives its own, and the page
// resamples linearly), with a ScriptProcessorNode whose callback, on the
// page's one thread, pulls the frames from the source.
//
// Timing: each callback hands out frames that start playing at its
// playbackTime; what lies between now and there, plus the output's own
// latency, is ahead of the listener. The clock reading handed to the source
// is moved back so that a fixed latencyFrames holds (ringRefillNanoseconds).
// The output's latency is read once, when the context runs, and never in
// Firefox: its outputLatency asks the sound server while holding a lock that
// its own audio thread needs, and the tab can hang for good (with PulseAudio
// here, 1 start in 5 in one trial). Firefox's baseLatency, which asks
// nothing, stands in.
//
// A context that is not running soon after start (no output device, the
// browser blocks sound, a slow start) counts as lost: the music then plays
// on against the clock, and the page says in one line that there is no sound.
//
// For tests, Module.palovireRecord (an Int16Array) collects the first
// samples handed to Web Audio, interleaved, up to its length.
//
// PLATFORM
//   Browsers with Web Audio; tested in Chromium (headless), Firefox ESR and
//   WebKitGTK on Linux.
//
// LIMITATIONS
//   - A ScriptProcessorNode on the page's one thread: a busy page can starve
//     the output.
//   - Browsers start sound only after a click or a key; WebKitGTK here never
//     runs its context, and the demo plays on without sound.
//   - In Firefox the output device's own latency is not counted: the picture
//     leads the sound by it.
//
// DEPENDENCIES
//   Emscripten (EM_JS), the page's Web Audio API.
#include "platform/AudioDevice.h"
#include "platform/AudioRingTiming.h"

#include <emscripten.h>

#include <cstdint>

namespace {

constexpr int bufferFrames = 4096;
// What may be queued ahead of the listener: the callback's buffer, the
// next one, and the output's own latency.
constexpr int latency = 4 * bufferFrames;
constexpr int maxFrames = 2 * bufferFrames + 8; // resampling may ask for a few more
// How long a started context may take to run before it counts as lost. Firefox
// on a busy machine took over 2 s now and then to start its output; until
// then the demo runs on the clock all the same, so a late verdict costs
// only the notice's delay, and an early one the whole soundtrack.
constexpr int runningWithinMilliseconds = 5000;

platform::AudioSource* source = nullptr;
std::int16_t frames[maxFrames * 2];

std::int64_t nanosecondsNow() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

// clang-format off
EM_JS(int, openPageAudio, (int bufferSize, int maxFrameCount, int runningWithin), {
    try {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return 0;
        var context;
        try {
            context = new Context({sampleRate: 44100});
        } catch (e) {
            context = new Context();
        }
        var node = context.createScriptProcessor(bufferSize, 0, 2);
        var audio = {context: context, node: node, running: false, position: 0,
                     last: [0, 0], latency: 0, latencyRead: false, runningWithin: runningWithin,
                     timer: 0, lost: false};
        var outputLatencyHangs = navigator.userAgent.indexOf("Firefox/") >= 0;
        audio.contextRuns = function() {
            if (context.state != "running" || audio.latencyRead)
                return;
            audio.latencyRead = true;
            var output = outputLatencyHangs ? 0 : context.outputLatency;
            audio.latency = output || context.baseLatency || 0;
        };
        context.onstatechange = audio.contextRuns;
        node.onaudioprocess = function(event) {
            var left = event.outputBuffer.getChannelData(0);
            var right = event.outputBuffer.getChannelData(1);
            var count = left.length;
            if (!audio.running) {
                left.fill(0);
                right.fill(0);
                return;
            }
            var step = 44100 / context.sampleRate;
            // Source frames this buffer spans: position is the fraction
            // carried over from the previous one.
            var need = Math.min(maxFrameCount, Math.ceil(audio.position + count * step));
            var ahead = Math.round((event.playbackTime - context.currentTime + audio.latency) *
                                   44100) + need;
            var at = Module._palovire_audio_render(need, ahead) >> 1;
            var samples = HEAP16.subarray(at, at + need * 2);
            var record = Module.palovireRecord;
            if (record && Module.palovireRecorded < record.length) {
                var kept = Math.min(samples.length, record.length - Module.palovireRecorded);
                record.set(samples.subarray(0, kept), Module.palovireRecorded);
                Module.palovireRecorded += kept;
            }
            var previousLeft = audio.last[0], previousRight = audio.last[1];
            for (var i = 0; i < count; ++i) {
                var x = audio.position + i * step;
                var k = Math.floor(x), f = x - k;
                var l0 = k == 0 ? previousLeft : samples[2 * (k - 1)];
                var r0 = k == 0 ? previousRight : samples[2 * (k - 1) + 1];
                var l1 = samples[2 * k], r1 = samples[2 * k + 1];
                if (step == 1) {
                    left[i] = l1 / 32768;
                    right[i] = r1 / 32768;
                } else {
                    left[i] = (l0 + (l1 - l0) * f) / 32768;
                    right[i] = (r0 + (r1 - r0) * f) / 32768;
                }
            }
            audio.position = audio.position + count * step - need;
            audio.last = [samples[2 * need - 2], samples[2 * need - 1]];
        };
        node.connect(context.destination);
        Module.palovireAudio = audio;
        return 1;
    } catch (e) {
        console.log("Web Audio: " + e);
        return 0;
    }
});

EM_JS(int, startPageAudio, (), {
    var audio = Module.palovireAudio;
    if (!audio)
        return 0;
    audio.running = true;
    if (audio.context.state == "running") {
        audio.contextRuns();
        return 1;
    }
    var resuming = audio.context.resume();
    if (resuming)
        resuming.then(audio.contextRuns, function() {});
    clearTimeout(audio.timer);
    audio.timer = setTimeout(function() {
        audio.timer = 0;
        if (audio.context.state == "running" || Module.palovireAudio != audio)
            return;
        audio.lost = true;
        if (Module.palovireNoSound)
            Module.palovireNoSound();
    }, audio.runningWithin);
    return 1;
});

EM_JS(int, pageAudioLost, (), {
    return Module.palovireAudio && Module.palovireAudio.lost ? 1 : 0;
});

EM_JS(void, stopPageAudio, (), {
    if (Module.palovireAudio)
        Module.palovireAudio.running = false;
});

EM_JS(void, closePageAudio, (), {
    var audio = Module.palovireAudio;
    if (!audio)
        return;
    audio.running = false;
    clearTimeout(audio.timer);
    audio.node.disconnect();
    // A context that never ran may refuse to close; it is dropped all the same.
    try {
        var closing = audio.context.close();
        if (closing)
            closing.catch(function() {});
    } catch (e) {
    }
    Module.palovireAudio = null;
});
// clang-format on

class WebAudioDevice : public platform::AudioDevice {
  public:
    bool open(platform::AudioSource& from) override {
        close();
        source = &from;
        if (openPageAudio(bufferFrames, maxFrames, runningWithinMilliseconds))
            return true;
        source = nullptr;
        return false;
    }
    bool start() override { return source && startPageAudio(); }
    void stop() override { stopPageAudio(); }
    void close() override {
        if (!source)
            return;
        closePageAudio();
        source = nullptr;
    }
    int latencyFrames() const override { return latency; }
    bool lost() const override { return source && pageAudioLost(); }
    std::int64_t nowNanoseconds() const override { return nanosecondsNow(); }
};

} // namespace

// Called by the page's audio callback: count frames from the source, of
// which ahead (these included) are not yet heard. The frames' address.
extern "C" EMSCRIPTEN_KEEPALIVE std::int16_t* palovire_audio_render(int count, int ahead) {
    if (count > maxFrames)
        count = maxFrames;
    if (!source || count <= 0)
        return frames;
    const std::int64_t at = platform::ringRefillNanoseconds(nanosecondsNow(), ahead, latency,
                                                            platform::AudioDevice::sampleRate);
    source->render(frames, static_cast<std::size_t>(count), at);
    return frames;
}

namespace platform {

AudioDevice& defaultAudioDevice() {
    static WebAudioDevice device;
    return device;
}

} // namespace platform
