// The soundtrack: one stream, started once and polled once a pass for the
// spectrum of what is being heard. The viewer's keys may pause it and move
// it; the program never stops it. The program makes the one Music and
// hands it to those that hear it (the live run, the viewer's keys, the
// capture); everything below runs on the thread that made it.
//
// Each step reports its own failure in a box captioned "BASS" and the next
// step runs all the same. With no sound output the stream still opens and
// plays silently against the clock, so the spectrum follows the music.
#pragma once

#include "platform/AudioDevice.h"
#include "platform/WindowHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class Mp3Decoder;
class SoundStream;
class SpectrumAnalyser;
namespace platform {
class Job;
class Worker;
} // namespace platform

class Music {
  public:
    // device: the output init opens (not owned; must outlive the Music), null
    // for the platform's own. muted: the user asked for no sound (--mute), so
    // init leaves the output alone and its absence is no failure.
    explicit Music(platform::AudioDevice* device = nullptr, bool muted = false);
    // Stops the decoder and closes the output.
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the audio output. Failure: box "BASS error". Muted, it opens
    // nothing and shows nothing; the track then plays against the clock.
    void init(platform::WindowHandle owner);

    // Opens the MP3 file at path (a "Data\\..." name) and decodes its first
    // seconds; the platform's worker decodes the rest, far faster than it
    // plays, until the end or the next openStream. Failure (the file is
    // missing, empty or not an MP3): box "BASS error, file not found?".
    void openStream(const char* path);

    // Starts playback at seconds: the first frame the device is given is the
    // one bytePosition(seconds) names. Waits first, if need be, until the
    // decoder is a couple of seconds past that point, so that the sound starts
    // at once (a start far into a long track waits for it to be decoded, about
    // 1 ms per second of track). Failure to start: box
    // "BASS error, can not play stream?"; the position is set all the same.
    void playFrom(double seconds);

    // The soundtrack's start as the program makes it: init with owner,
    // openStream(path), playFrom(seconds), each step whatever the last did.
    void start(platform::WindowHandle owner, const char* path, double seconds);

    // Moves the playing stream to seconds, to the frame bytePosition(seconds)
    // names, sample-exact; from this call on the spectrum is that of the sound
    // at the new position (on a device, what was already queued still sounds for
    // up to one buffer). Paused, the stream stays paused there. Nothing happens
    // when nothing plays; silent, as the spectrum fetch. Like playFrom, it waits
    // for the decoder to pass the new position by a couple of seconds first:
    // only a move far ahead in the first second or two after openStream waits.
    void seek(double seconds);

    // Holds the stream at the sound being heard now: the device plays silence
    // and the spectrum stays that of the held moment until resume, which plays
    // on from exactly that sample. Both are harmless when nothing plays, and
    // pausing twice, or resuming what is not paused, changes nothing.
    void pause();
    void resume();
    bool paused() const;

    // Fills elements 0 to 255 of the 512-float buffer with the spectrum of the
    // sound being heard now (see SpectrumAnalyser); the rest is left as it is.
    // Before playback has started, or with nothing playing, the buffer is left
    // alone and the result is 0; otherwise the result is the bytes written
    // (1024). Past the end of the track the sound heard is silence: zeros.
    // An output that went away while playing is closed here, and the track
    // plays on silently against the clock from the moment last heard.
    // No allocation, no lock; main thread only.
    std::uint32_t fetchSpectrum(float* buffer);

    // The same analysis at frame round(seconds * 44100) of the open track, for
    // rendering offline; needs no device. Waits, if need be, for the decoder to
    // reach that frame. Result as for fetchSpectrum.
    std::uint32_t spectrumAt(double seconds, float* buffer);

    // The decoded track: 44.1 kHz interleaved stereo signed 16-bit, valid until
    // the next openStream or the Music's end. Waits for the whole track to be
    // decoded. Empty when no file is open.
    struct Pcm {
        const std::int16_t* frames;
        std::size_t frameCount;
    };
    Pcm pcm();

    // The byte position that playFrom seeks to: seconds * 176400, truncated,
    // in 64 bits, aligned down to a whole frame; 0 for a negative start.
    static std::uint64_t bytePosition(double seconds);

    // Owner of the boxes of the later steps; set by init.
    platform::WindowHandle owner() const { return boxOwner; }
    // Non-zero while a file is open; 0 after a failed open.
    std::uint32_t stream() const { return streamHandle; }

  private:
    // The decoder of the open track, once its first seconds are decoded. The
    // worker goes first, before the decoder it steps.
    struct Decoding {
        std::unique_ptr<Mp3Decoder> decoder;
        std::unique_ptr<platform::Job> job;
        std::unique_ptr<platform::Worker> worker;
    };

    std::int64_t now();
    void showBox(const char* text);
    void stopPlayback();
    bool startPlayback();
    void waitForFrame(std::uint64_t frame);
    void waitForWholeTrack();
    void stopDecoding();
    bool startDecoding(const char* path);
    std::uint32_t analyseAt(std::int64_t frame, float* buffer);
    void carryOnWithoutLostDevice();

    platform::AudioDevice& device;
    const bool muted;
    bool deviceOpen = false;
    platform::WindowHandle boxOwner = nullptr;
    std::uint32_t streamHandle = 0;
    std::uint32_t lastHandle = 0;
    std::unique_ptr<SoundStream> sound;
    std::unique_ptr<SpectrumAnalyser> analyser;
    // Last: stopped first, before the track its worker writes goes.
    Decoding decoding;
};
