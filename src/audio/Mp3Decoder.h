// MP3 decoding with libmpg123, always to 44.1 kHz interleaved stereo signed
// 16-bit: a file at another rate is resampled, a mono file is doubled to
// both channels, so that 176400 bytes are one second whatever the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

class Mp3Decoder {
  public:
    static constexpr int sampleRate = 44100;

    // Opens path, a "Data\\..." name. ok() is false when the file is missing
    // or unreadable; a file with no MPEG audio shows up as ok() with nothing
    // to read.
    explicit Mp3Decoder(const char* path);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool ok() const { return handle != nullptr; }
    // The frames the file is expected to hold, from its headers (exact for
    // files with a LAME/Xing header, else estimated from the file's size);
    // 0 when unknown. A hint for the buffer, not a promise.
    std::size_t expectedFrames();
    // Decodes up to maxFrames stereo frames into frames; returns how many.
    // 0 means the end of the audio, or an error that ended decoding.
    std::size_t read(std::int16_t* frames, std::size_t maxFrames);

  private:
    mpg123_handle_struct* handle = nullptr;
};

// Decodes the whole file into pcm (interleaved stereo, 44.1 kHz). False, with
// pcm empty, when the file is missing, empty or holds no MPEG audio, or when
// the memory left cannot hold it.
bool decodeMp3File(const char* path, std::vector<std::int16_t>& pcm);
