// The scenes' and the capture's per-pass work allocates nothing: every operator new in this
// program is counted, and a render's maths must not add to the count.
#include "assets/Model.h"
#include "capture/FrameWriter.h"
#include "capture/PngEncoder.h"
#include "capture/PngFrames.h"
#include "scenes/SyncLogScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/TwistMorph.h"
#include "scenes/WaveRipple.h"

#include "FailingAllocations.h"
#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <utility>
#include <vector>

namespace {

std::atomic<long> allocations{0};

// FailingAllocations: the size from which operator new fails, and how often it did.
std::atomic<std::size_t> failingFrom{SIZE_MAX};
std::atomic<long> refusals{0};

bool refused(std::size_t size) {
    if (size < failingFrom.load(std::memory_order_relaxed))
        return false;
    ++refusals;
    return true;
}

} // namespace

FailingAllocations::FailingAllocations(std::size_t fromBytes) {
    refusals = 0;
    failingFrom = fromBytes;
}

FailingAllocations::~FailingAllocations() {
    failingFrom = SIZE_MAX;
}

long FailingAllocations::refused() {
    return refusals;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (refused(size))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

// The nothrow forms too, so that every allocation and release in the
// program goes through this one malloc and free pair.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    if (refused(size))
        return nullptr;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

// This program's operator new is malloc, so free is its match; GCC, seeing
// operator new's name where a vector's memory came from, would say otherwise.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(SceneAllocations, RippleTwistAndSyncLineAllocateNothing) {
    RecordingMessageBoxes boxes;
    Model sphere((sourceDir() + "/Data/hisphere2.ebr").c_str());
    Model restSphere((sourceDir() + "/Data/hisphere2.ebr").c_str());
    Model torus((sourceDir() + "/Data/torus2.ebr").c_str());
    Model restTorus((sourceDir() + "/Data/torus2.ebr").c_str());
    ASSERT_GT(sphere.meshCount, 0);
    ASSERT_GT(torus.meshCount, 0);
    TwistMorph morph(restTorus.meshes[0]->positions, unsigned(restTorus.meshes[0]->vertexCount));
    SyncLogScene logger((scratchDir("alloc-log") + "/foo.log").c_str());
    float spectrum[512] = {0.4f, 0.2f, 0.1f};
    logger.render(0, 0, spectrum); // the stream's first write may set up its buffer

    long before = allocations.load();
    for (int pass = 0; pass < 10; ++pass) {
        float t = 10.0f + pass / 60.0f;
        rippleModel(sphere, restSphere, t, spectrum);
        TwistTargets target = twistTargets(t);
        morph.update(torus.meshes[0]->positions, target.x, target.y, target.z, 1 / 60.0f);
        torus.recomputeNormals();
        logger.render(t, 1 / 60.0f, spectrum);
    }
    EXPECT_EQ(allocations.load() - before, 0);

    // The count does see allocations.
    std::vector<float> copy(spectrum, spectrum + 512);
    EXPECT_GT(allocations.load() - before, 0);
}

// The capture's side of a pass: handing a frame to the writer, and the
// writer's encoding of it, allocate nothing once they are set up.
TEST(SceneAllocations, CaptureFramesAllocateNothing) {
    // A small picture, and the demo's own frame, whose deflate state and
    // rows must fit the encoder's memory too.
    for (auto [width, height] : {std::pair{64, 48}, std::pair{800, 600}}) {
        std::vector<unsigned char> picture(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<unsigned char>(i * 7 + i / 150);
        PngEncoder encoder(width, height, 3);
        std::string dir = scratchDir("alloc-frames");
        PngFrames files(dir, width, height);
        FrameWriter writer(width, height, {&files}, 2, true);
        writer.acquire();
        writer.submit(0); // the writer thread's first file may set up the C library
        writer.finish();

        long before = allocations.load();
        for (long frame = 1; frame < 8; ++frame) {
            ASSERT_TRUE(encoder.encode(picture.data(), frame % 2 == 0));
            unsigned char* pixels = writer.acquire();
            std::copy(picture.begin(), picture.end(), pixels);
            writer.submit(frame);
        }
        EXPECT_TRUE(writer.finish());
        EXPECT_EQ(allocations.load() - before, 0) << width << "x" << height;
    }
}
