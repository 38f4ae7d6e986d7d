// A track's PCM as it is being decoded: one thread appends frames while
// others read the frames already there, without locks and without ever
// seeing a frame half-written.
//
// Frames are interleaved stereo signed 16-bit. The writer appends with room
// and commit; readers take available() first and then frames(), and may read
// that many frames from that pointer for as long as the track is not reset.
// When the track outgrows its buffer the writer moves it to a bigger one;
// the old buffer stays until reset, so a reader still holding it reads on
// safely. Only reset needs the readers and the writer to have stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DecodedTrack {
  public:
    // Writer: room for frameCount frames after the committed ones. The
    // pointer stays valid until the next room or reset. Null, with the track
    // as it was, when the memory for a bigger buffer cannot be had.
    std::int16_t* room(std::size_t frameCount);
    // Writer: the first frameCount frames of the room are decoded.
    void commit(std::size_t frameCount);
    // Writer: no frame will follow.
    void finish();
    // Writer, before the first room: the buffer to start with, for a track
    // of about frameCount frames (a hint; it grows past it if need be).
    void reserve(std::size_t frameCount);

    // Readers: frames committed so far, then where they are.
    std::size_t available() const { return committed.load(std::memory_order_acquire); }
    const std::int16_t* frames() const { return data.load(std::memory_order_acquire); }
    bool finished() const { return done.load(std::memory_order_acquire); }

    // Empty and unfinished again, every buffer freed. Only while nobody
    // reads or writes.
    void reset();

  private:
    // False, with nothing changed, when the memory cannot be had.
    bool moveTo(std::size_t capacityFrames);

    std::vector<std::unique_ptr<std::int16_t[]>> buffers; // the last one is current
    std::size_t capacity = 0;                             // frames, of the current buffer
    std::atomic<const std::int16_t*> data{nullptr};
    std::atomic<std::size_t> committed{0};
    std::atomic<bool> done{false};
};
