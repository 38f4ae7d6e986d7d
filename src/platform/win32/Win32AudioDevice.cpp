// Sound output on Windows: waveOut, 44.1 kHz stereo signed 16-bit.
//
// PLATFORM
//   Every Windows since 95 has waveOut; tested under Wine 8 (its waveOut
//   runs over the Unix sound system Wine finds).
//
// LIMITATIONS
//   - A ring of bufferCount buffers of bufferFrames frames, refilled in
//     turn by a thread of its own that waits on the buffers' completion
//     event: about 93 ms from source to listener, reported as the latency.
//     A refill that runs late is dated back by what the output says it
//     has played, so the spectrum still follows what is heard.
//   - No device (no sound card, or Wine without one): open fails and only
//     the clock works, as the demo expects of a machine without sound.
//   - The wave mapper picks the device and converts as it must; a device
//     removed while playing is not noticed here.
//
// DEPENDENCIES
//   winmm (waveOut), kernel32 (thread, event, QueryPerformanceCounter).
#include "platform/AudioDevice.h"
#include "platform/AudioRingTiming.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>

namespace platform {
namespace {

class Win32AudioDevice : public AudioDevice {
  public:
    static constexpr int bufferCount = 4;
    static constexpr int bufferFrames = 1024; // about 23 ms each
    // No buffer finished for this long while playing: the output is gone
    // (the whole ring lasts 93 ms).
    static constexpr DWORD lostAfterMilliseconds = 2000;

    Win32AudioDevice() = default;
    ~Win32AudioDevice() override { close(); }
    Win32AudioDevice(const Win32AudioDevice&) = delete;
    Win32AudioDevice& operator=(const Win32AudioDevice&) = delete;

    bool open(AudioSource& newSource) override {
        close();
        done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!done)
            return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = sampleRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = sampleRate * 4;
        if (waveOutOpen(&output, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                        CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            output = nullptr;
            close();
            return false;
        }
        for (int i = 0; i < bufferCount; ++i) {
            headers[i] = WAVEHDR{};
            headers[i].lpData = reinterpret_cast<LPSTR>(buffers[i]);
            headers[i].dwBufferLength = sizeof buffers[i];
            if (waveOutPrepareHeader(output, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
                close();
                return false;
            }
            prepared = i + 1;
        }
        source = &newSource;
        return true;
    }

    bool start() override {
        if (!output)
            return false;
        if (thread)
            return true;
        running.store(true);
        gone.store(false);
        thread = CreateThread(nullptr, 0, &Win32AudioDevice::pump, this, 0, nullptr);
        if (!thread) {
            running.store(false);
            return false;
        }
        SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
        return true;
    }

    // The thread ends before the output drops what it holds, so no refill
    // runs once this returns; the ring starts empty at the next start.
    void stop() override {
        if (!thread)
            return;
        running.store(false);
        SetEvent(done);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
        waveOutReset(output);
        for (bool& isQueued : queued)
            isQueued = false;
        handedOut = 0;
        next = 0;
    }

    void close() override {
        stop();
        if (output) {
            for (int i = 0; i < prepared; ++i)
                waveOutUnprepareHeader(output, &headers[i], sizeof(WAVEHDR));
            waveOutClose(output);
        }
        prepared = 0;
        output = nullptr;
        source = nullptr;
        if (done)
            CloseHandle(done);
        done = nullptr;
    }

    int latencyFrames() const override { return output ? bufferCount * bufferFrames : 0; }

    bool lost() const override { return gone.load(); }

    std::int64_t nowNanoseconds() const override {
        LARGE_INTEGER ticks, frequency;
        QueryPerformanceCounter(&ticks);
        QueryPerformanceFrequency(&frequency);
        // Split so that ticks * 1e9 cannot overflow.
        const std::int64_t whole = ticks.QuadPart / frequency.QuadPart;
        const std::int64_t part = ticks.QuadPart % frequency.QuadPart;
        return whole * 1000000000 + part * 1000000000 / frequency.QuadPart;
    }

  private:
    static DWORD WINAPI pump(void* self) {
        static_cast<Win32AudioDevice*>(self)->refillUntilStopped();
        return 0;
    }

    // Fills every free buffer in ring order, then waits for one to finish,
    // until stopped or the output is gone.
    void refillUntilStopped() {
        DWORD lastFinished = GetTickCount();
        while (running.load()) {
            bool refilled = false;
            while (running.load() && isFree(next)) {
                if (!refill(next)) {
                    gone.store(true);
                    return;
                }
                refilled = true;
                next = (next + 1) % bufferCount;
            }
            const DWORD now = GetTickCount();
            if (refilled)
                lastFinished = now;
            else if (now - lastFinished > lostAfterMilliseconds) {
                gone.store(true);
                return;
            }
            WaitForSingleObject(done, 100);
        }
    }

    bool isFree(int i) const { return !queued[i] || (headers[i].dwFlags & WHDR_DONE); }

    // False when the output refuses the buffer.
    bool refill(int i) {
        const int latency = latencyFrames();
        std::int64_t ahead = latency;
        MMTIME played{};
        played.wType = TIME_SAMPLES;
        if (waveOutGetPosition(output, &played, sizeof played) == MMSYSERR_NOERROR &&
            played.wType == TIME_SAMPLES)
            // The output counts in 32 bits; the difference survives its wrap.
            ahead = static_cast<std::uint32_t>(handedOut + bufferFrames) - played.u.sample;
        const std::int64_t at = ringRefillNanoseconds(nowNanoseconds(), ahead, latency, sampleRate);
        source->render(buffers[i], bufferFrames, at);
        headers[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        if (waveOutWrite(output, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            queued[i] = false;
            return false;
        }
        queued[i] = true;
        handedOut += bufferFrames;
        return true;
    }

    AudioSource* source = nullptr;
    HWAVEOUT output = nullptr;
    HANDLE done = nullptr; // signalled by the output as each buffer finishes
    HANDLE thread = nullptr;
    std::atomic<bool> running{false};
    std::atomic<bool> gone{false}; // see lost()
    WAVEHDR headers[bufferCount] = {};
    std::int16_t buffers[bufferCount][bufferFrames * 2] = {};
    bool queued[bufferCount] = {};
    int prepared = 0;
    int next = 0;
    std::uint32_t handedOut = 0; // frames since start, modulo 2^32 as the output counts
};

} // namespace

AudioDevice& defaultAudioDevice() {
    static Win32AudioDevice device;
    return device;
}

} // namespace platform
