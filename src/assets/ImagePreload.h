// Pictures decoded ahead of time as work of the platform's worker (a thread
// of its own at the lowest priority, or slices between the page's frames),
// so that decoding overlaps other start-up work (the window's set-up) and
// the Textures built later only upload.
//
// The worker decodes the listed files in list order, one file a step, each
// as Texture would: a path Texture sends to the PNG loader is decoded as PNG
// with the gamma of "VIEWING_GAMMA" as it stood when the preload was built,
// every other path as JPEG. It shows no box, touches no GL and writes no
// file; libpng's and libjpeg's own messages still go to standard error, from
// the worker, as it decodes.
//
// Each decoded picture is handed over once, moved out. A path that is not
// listed, was already taken, or whose decode failed gives nothing: the
// caller then loads the file itself exactly as it would with no preload, so
// a failure shows what it always shows, at the moment it always does.
//
// Its owner hands it to whoever builds Textures, which ask it first.
// Build it, take from it and destroy it on one thread. Its destruction stops the worker after the
// file it is on and frees every picture not taken.
#pragma once

#include "assets/JpegLoader.h"
#include "assets/PngTexture.h"
#include "platform/Worker.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ImagePreload : private platform::Job {
  public:
    // Starts decoding paths ("Data\x" names are fine).
    ImagePreload(const char* const* paths, std::size_t count);
    ~ImagePreload();
    ImagePreload(const ImagePreload&) = delete;
    ImagePreload& operator=(const ImagePreload&) = delete;

    // Waits until the worker has been through every file: afterwards no take
    // waits, and no file is read any more.
    void waitForAll();

    // The decoded PNG of path, waiting for the worker to reach it. False,
    // with image left as it was, when there is none to hand over.
    bool takePng(const char* path, PngImage& image);
    // The decoded JPEG of path, as the file stores it (not converted to
    // RGB), waiting for the worker to reach it; null when there is none.
    std::unique_ptr<JpegImage> takeJpeg(const char* path);

  private:
    // Written by the step that decodes it; read by takes once the worker
    // has done that step (and for path and png, at any time).
    struct Entry {
        std::string path;
        bool png = false;
        bool decoded = false;
        bool taken = false; // handed over, or asked for after a failed decode
        PngImage pngImage;
        std::unique_ptr<JpegImage> jpegImage;
    };

    // Decodes the next entry.
    bool step() override;
    // The first listed entry for path not yet taken, once the worker is done
    // with it; null when there is none. Marks it taken.
    Entry* takeEntry(const char* path, bool png);

    std::vector<Entry> entries;
    double gamma;
    std::size_t next = 0; // the entry the next step decodes
    // Last: stopped first, before the entries its steps write go.
    std::unique_ptr<platform::Worker> worker;
};
