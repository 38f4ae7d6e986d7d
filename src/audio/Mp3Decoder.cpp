#include "audio/Mp3Decoder.h"

#include "platform/DataPath.h"

#include <mpg123.h>
#include <new>

namespace {

constexpr std::size_t bytesPerFrame = 4;

// Output fixed to 44.1 kHz stereo s16; mpg123 resamples (its own N-to-M
// synthesis) and doubles mono to fit. A stream whose frames change layer or
// format midway ("Frankenstein", e.g. files glued together) ends there: the
// soundtrack is one stream, and such changes are where decoders overflowed.
bool configure(mpg123_handle* handle) {
    const long flags = MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN;
    return mpg123_param(handle, MPG123_FLAGS, flags, 0) == MPG123_OK &&
           mpg123_param(handle, MPG123_FORCE_RATE, Mp3Decoder::sampleRate, 0) == MPG123_OK &&
           mpg123_format_none(handle) == MPG123_OK &&
           mpg123_format(handle, Mp3Decoder::sampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) ==
               MPG123_OK;
}

} // namespace

Mp3Decoder::Mp3Decoder(const char* path) {
    static const int initialised = mpg123_init();
    if (initialised != MPG123_OK)
        return;
    mpg123_handle* opened = mpg123_new(nullptr, nullptr);
    if (!opened)
        return;
    if (!configure(opened) ||
        mpg123_open(opened, platform::dataFilePath(path).c_str()) != MPG123_OK) {
        mpg123_delete(opened);
        return;
    }
    handle = opened;
}

Mp3Decoder::~Mp3Decoder() {
    if (handle) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

std::size_t Mp3Decoder::expectedFrames() {
    if (!handle)
        return 0;
    const off_t frames = mpg123_length(handle);
    return frames > 0 ? static_cast<std::size_t>(frames) : 0;
}

std::size_t Mp3Decoder::read(std::int16_t* frames, std::size_t maxFrames) {
    if (!handle)
        return 0;
    auto* out = reinterpret_cast<unsigned char*>(frames);
    const std::size_t wanted = maxFrames * bytesPerFrame;
    std::size_t filled = 0;
    while (filled < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(handle, out + filled, wanted - filled, &done);
        filled += done;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break; // MPG123_DONE, or an error that mpg123 could not resync past
    }
    return filled / bytesPerFrame;
}

bool decodeMp3File(const char* path, std::vector<std::int16_t>& pcm) {
    pcm.clear();
    Mp3Decoder decoder(path);
    if (!decoder.ok())
        return false;
    // One second at a time: a whole soundtrack takes a few dozen steps.
    const std::size_t step = Mp3Decoder::sampleRate;
    std::size_t frames = 0;
    try {
        for (;;) {
            pcm.resize((frames + step) * 2);
            const std::size_t got = decoder.read(pcm.data() + frames * 2, step);
            frames += got;
            if (got < step)
                break;
        }
        pcm.resize(frames * 2);
        pcm.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        pcm = std::vector<std::int16_t>(); // too long for the memory left
        return false;
    }
    return frames > 0;
}
