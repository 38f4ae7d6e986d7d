/*
 * Decodes the listed pictures on a worker, one entry per step in list order. Each result is handed
 * over once, to takePng or takeJpeg, which wait only until the worker has passed that entry.
 */
#include "assets/ImagePreload.h"

#include "assets/Texture.h"

#include <utility>

ImagePreload::ImagePreload(const char* const* paths, std::size_t count) : gamma(viewingGamma()) {
    entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].path = paths[i];
        entries[i].png = Texture::usesPngLoader(paths[i]);
    }
    // With no paths there is no worker; takeEntry then finds no entry and never touches worker,
    // and waitForAll does nothing.
    if (count > 0)
        worker = std::make_unique<platform::Worker>(static_cast<platform::Job&>(*this));
}

ImagePreload::~ImagePreload() {
    worker.reset();
}

bool ImagePreload::step() {
    Entry& entry = entries[next];
    if (entry.png) {
        entry.decoded = readPngFile(entry.path.c_str(), entry.pngImage, gamma);
    } else {
        entry.jpegImage = readJpegFile(entry.path.c_str());
        entry.decoded = entry.jpegImage != nullptr;
    }
    // Whether another entry is left to decode: with three paths, steps 1 and 2 return true and
    // step 3 returns false.
    return ++next < entries.size();
}

void ImagePreload::waitForAll() {
    if (worker)
        worker->finish();
}

ImagePreload::Entry* ImagePreload::takeEntry(const char* path, bool png) {
    if (!path)
        return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        // A path listed twice is handed out twice, the first untaken entry each time.
        if (entry.taken || entry.png != png || entry.path != path)
            continue;
        // Step i decodes entry i.
        worker->waitForSteps(i + 1);
        entry.taken = true;
        return &entry;
    }
    return nullptr;
}

bool ImagePreload::takePng(const char* path, PngImage& image) {
    Entry* entry = takeEntry(path, true);
    if (!entry || !entry->decoded)
        return false;
    image = std::move(entry->pngImage);
    // Leaves an empty picture behind, so the entry keeps nothing of the data moved out.
    entry->pngImage = PngImage{};
    return true;
}

std::unique_ptr<JpegImage> ImagePreload::takeJpeg(const char* path) {
    Entry* entry = takeEntry(path, false);
    if (!entry || !entry->decoded)
        return nullptr;
    return std::move(entry->jpegImage);
}
