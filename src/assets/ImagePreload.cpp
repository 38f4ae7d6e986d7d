#include "assets/ImagePreload.h"

#include "assets/Texture.h"
#include "platform/ThreadPriority.h"
#include "platform/Threads.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace {

// Only ever read and written on the thread that builds and destroys preloads.
ImagePreload* active = nullptr;

} // namespace

ImagePreload* activeImagePreload() {
    return active;
}

ImagePreload::ImagePreload(const char* const* paths, std::size_t count)
    : gamma(viewingGamma()), outer(active) {
    entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].path = paths[i];
        entries[i].png = Texture::usesPngLoader(paths[i]);
    }
    if (!platform::threadsAvailable) {
        active = this; // decoded here, at the first wait or take (decodeHere)
        return;
    }
    try {
        worker = std::thread(&ImagePreload::run, this);
    } catch (const std::system_error&) {
        workerEnded = true; // every take falls back to loading the file
    }
    active = this;
}

ImagePreload::~ImagePreload() {
    {
        std::lock_guard<std::mutex> hold(mutex);
        stopping = true;
    }
    if (worker.joinable())
        worker.join();
    active = outer;
}

void ImagePreload::run() {
    // Ahead of need: the window's set-up comes first.
    platform::lowerThisThreadsPriority();
    for (Entry& entry : entries) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (stopping)
                break;
        }
        // Decoded outside the lock: takes of earlier entries go on meanwhile.
        PngImage pngImage;
        std::unique_ptr<JpegImage> jpegImage;
        bool decoded;
        if (entry.png) {
            decoded = readPngFile(entry.path.c_str(), pngImage, gamma);
        } else {
            jpegImage = readJpegFile(entry.path.c_str());
            decoded = jpegImage != nullptr;
        }
        std::lock_guard<std::mutex> hold(mutex);
        entry.decoded = decoded;
        entry.pngImage = std::move(pngImage);
        entry.jpegImage = std::move(jpegImage);
        entry.done = true;
        progressed.notify_all();
    }
    std::lock_guard<std::mutex> hold(mutex);
    workerEnded = true;
    progressed.notify_all();
}

// Without threads the work is done on the caller's thread, all of it at
// once, so that it still comes before what waits for it (the music's start).
void ImagePreload::decodeHere() {
    if (!platform::threadsAvailable && !workerEnded)
        run();
}

void ImagePreload::waitForAll() {
    decodeHere();
    std::unique_lock<std::mutex> lock(mutex);
    progressed.wait(lock, [&] { return workerEnded; });
}

ImagePreload::Entry* ImagePreload::takeEntry(std::unique_lock<std::mutex>& lock, const char* path,
                                             bool png) {
    if (!path)
        return nullptr;
    for (Entry& entry : entries) {
        if (entry.taken || entry.png != png || entry.path != path)
            continue;
        progressed.wait(lock, [&] { return entry.done || workerEnded; });
        if (!entry.done)
            return nullptr;
        entry.taken = true;
        return &entry;
    }
    return nullptr;
}

bool ImagePreload::takePng(const char* path, PngImage& image) {
    decodeHere();
    std::unique_lock<std::mutex> lock(mutex);
    Entry* entry = takeEntry(lock, path, true);
    if (!entry || !entry->decoded)
        return false;
    image = std::move(entry->pngImage);
    entry->pngImage = PngImage{};
    return true;
}

std::unique_ptr<JpegImage> ImagePreload::takeJpeg(const char* path) {
    decodeHere();
    std::unique_lock<std::mutex> lock(mutex);
    Entry* entry = takeEntry(lock, path, false);
    if (!entry || !entry->decoded)
        return nullptr;
    return std::move(entry->jpegImage);
}
