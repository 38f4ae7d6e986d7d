// Pictures decoded ahead of time on a thread of their own, so that decoding
// overlaps other start-up work (the window's set-up) and the Textures built
// later only upload. The thread runs at the lowest priority
// (platform::lowerThisThreadsPriority): it takes a free processor, and leaves
// a busy one to the set-up.
//
// The worker decodes the listed files in list order, each as Texture would:
// a path Texture sends to the PNG loader is decoded as PNG with the gamma of
// "VIEWING_GAMMA" as it stood when the preload was built, every other path
// as JPEG. It shows no box, touches no GL and writes no file; libpng's and
// libjpeg's own messages still go to standard error, from the worker, as it
// decodes.
//
// Each decoded picture is handed over once, moved out. A path that is not
// listed, was already taken, or whose decode failed gives nothing: the
// caller then loads the file itself exactly as it would with no preload, so
// a failure shows what it always shows, at the moment it always does.
//
// While a preload exists it is the one Texture asks first (activeImagePreload).
// Build it, take from it and destroy it on one thread; one at a time. Its
// destruction stops the worker after the file it is on, joins it and frees
// every picture not taken.
#pragma once

#include "assets/JpegLoader.h"
#include "assets/PngTexture.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ImagePreload {
  public:
    // Starts decoding paths ("Data\x" names are fine). With no thread to be
    // had, nothing is preloaded and every take gives nothing; in a build
    // without threads (platform::threadsAvailable) the pictures are decoded
    // on the caller's thread at the first wait or take.
    ImagePreload(const char* const* paths, std::size_t count);
    ~ImagePreload();
    ImagePreload(const ImagePreload&) = delete;
    ImagePreload& operator=(const ImagePreload&) = delete;

    // Waits until the worker has been through every file (or has ended):
    // afterwards no take waits, and no file is read any more.
    void waitForAll();

    // The decoded PNG of path, waiting for the worker to reach it. False,
    // with image left as it was, when there is none to hand over.
    bool takePng(const char* path, PngImage& image);
    // The decoded JPEG of path, as the file stores it (not converted to
    // RGB), waiting for the worker to reach it; null when there is none.
    std::unique_ptr<JpegImage> takeJpeg(const char* path);

  private:
    struct Entry {
        std::string path;
        bool png = false;
        bool done = false; // the worker has been through it
        bool decoded = false;
        bool taken = false; // handed over, or asked for after a failed decode
        PngImage pngImage;
        std::unique_ptr<JpegImage> jpegImage;
    };

    void run();
    void decodeHere();
    // The first listed entry for path not yet taken, once the worker is done
    // with it; null when there is none. Marks it taken. Needs the lock.
    Entry* takeEntry(std::unique_lock<std::mutex>& lock, const char* path, bool png);

    std::vector<Entry> entries;
    double gamma;
    std::mutex mutex;
    std::condition_variable progressed;
    bool stopping = false;
    bool workerEnded = false;
    std::thread worker;
    ImagePreload* outer;
};

// The preload that exists now, or null.
ImagePreload* activeImagePreload();
