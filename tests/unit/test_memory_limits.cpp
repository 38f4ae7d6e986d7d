// Loading content when memory runs short, or when a file is far larger than
// any the demo ships: each loader ends in its own failure (the file's box,
// an empty model or texture, a track that ends early) and the program goes
// on; nothing throws out of a loader. Allocations are made to fail with
// FailingAllocations, from 1 KiB up: what a file's size decides, not the
// few bytes of a path (memory short for those ends any program); the
// sanitizer build also sees that nothing leaks.
#include "assets/JpegLoader.h"
#include "assets/Model.h"
#include "assets/PngTexture.h"
#include "audio/DecodedTrack.h"
#include "audio/Mp3Decoder.h"
#include "audio/Music.h"

#include "AudioFixtures.h"
#include "EbrTestReader.h"
#include "FailingAllocations.h"
#include "FakeAudioDevice.h"
#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr std::size_t KiB = 1024;

std::string dataFile(const char* name) {
    return sourceDir() + "/Data/" + name;
}

void expectEmpty(const Model& model) {
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.meshes, nullptr);
}

// A PNG chunk: length, type, data, CRC.
std::string chunk(const char* type, const std::string& data) {
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string body = std::string(type, 4) + data;
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return be32(std::uint32_t(data.size())) + body + be32(std::uint32_t(crc));
}

// The header of an RGBA picture of side × side, then a few bytes of image
// data: what libpng has read when the pixels are sized.
std::string pngHeaderOfSide(std::uint32_t side) {
    std::string ihdr = {char(side >> 24),
                        char(side >> 16),
                        char(side >> 8),
                        char(side),
                        char(side >> 24),
                        char(side >> 16),
                        char(side >> 8),
                        char(side),
                        8,
                        6,
                        0,
                        0,
                        0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00", 4)) + chunk("IEND", "");
}

} // namespace

// Every shipped model, memory running out at every scale of allocation: the
// file's buffer, the list of meshes, a mesh's arrays. Either the model is
// whole, or it is empty and "damaged" is said, with nothing left half-built.
TEST(MemoryLimits, AModelThatMemoryCannotHoldIsEmptyWithTheDamagedBox) {
    const char* const models[] = {"circle.ebr", "hisphere2.ebr", "torus2.ebr"};
    const std::size_t limits[] = {KiB, 8 * KiB, 32 * KiB, 64 * KiB, 256 * KiB};
    for (const char* name : models) {
        Model whole(dataFile(name).c_str());
        ASSERT_GT(whole.meshCount, 0) << name;
        const std::string bytes = readFileBytes(dataFile(name));
        for (std::size_t limit : limits) {
            SCOPED_TRACE(testing::Message() << name << ", allocations from " << limit << " bytes");
            RecordingMessageBoxes boxes;
            Model fromBytes;
            bool readBytes;
            long refusedForBytes;
            {
                FailingAllocations failing(limit);
                readBytes = readEbr(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(), fromBytes);
                refusedForBytes = FailingAllocations::refused();
            }
            EXPECT_EQ(readBytes, refusedForBytes == 0);
            EXPECT_EQ(fromBytes.meshCount, readBytes ? whole.meshCount : 0);
            EXPECT_EQ(fromBytes.meshes == nullptr, !readBytes);

            long refusedForFile;
            int meshCount;
            {
                FailingAllocations failing(limit);
                Model fromFile(dataFile(name).c_str());
                refusedForFile = FailingAllocations::refused();
                meshCount = fromFile.meshCount;
            }
            EXPECT_EQ(meshCount, refusedForFile == 0 ? whole.meshCount : 0);
            if (refusedForFile == 0) {
                EXPECT_TRUE(boxes.boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "Error: .ebr file is damaged");
            EXPECT_EQ(boxes.boxes[0].caption, dataFile(name));
        }
    }
}

// A model file larger than the cap is refused by its size: nothing is sized
// by it, let alone read. At the cap it is read (and is damaged, being zeros).
TEST(MemoryLimits, AnEbrFileOverTheCapIsRefusedUnread) {
    const std::string folder = scratchDir("ebr-cap");
    struct Case {
        long size;
        long refusedAllocations; // from 1 MiB up
    } cases[] = {{kMaxEbrBytes + 1, 0}, {2 * kMaxEbrBytes, 0}, {kMaxEbrBytes, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = folder + "/big.ebr";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Sparse: it takes no room on the disk.
        ASSERT_EQ(std::fseek(file, c.size - 1, SEEK_SET), 0);
        ASSERT_EQ(std::fputc(0, file), 0);
        std::fclose(file);

        RecordingMessageBoxes boxes;
        FailingAllocations failing(1024 * KiB);
        Model model(path.c_str());
        EXPECT_EQ(FailingAllocations::refused(), c.refusedAllocations);
        expectEmpty(model);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Error: .ebr file is damaged");
    }
}

// Pictures: a PNG of the largest size taken (8192 × 8192, 256 MiB of pixels)
// when that memory cannot be had, and the shipped pictures with little
// memory: no picture, the loader's own failure (a PNG gives texture 0 and no
// box; a JPEG the box "Unable to load JPG File!"), no exception.
TEST(MemoryLimits, APictureThatMemoryCannotHoldIsNotLoaded) {
    const std::string big = scratchDir("png-big") + "/big.png";
    writeFile(big, pngHeaderOfSide(8192));
    struct Case {
        std::string path;
        std::size_t limit;
    } pngs[] = {{big, 64 * 1024 * KiB},
                {dataFile("Logo.png"), 64 * KiB},
                {dataFile("bottom.png"), 1 * KiB}};
    for (const Case& c : pngs) {
        SCOPED_TRACE(c.path);
        PngImage image;
        FailingAllocations failing(c.limit);
        EXPECT_FALSE(readPngFile(c.path.c_str(), image, 0));
        EXPECT_GT(FailingAllocations::refused(), 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    for (std::size_t limit : {4 * KiB, 64 * KiB}) {
        SCOPED_TRACE(limit);
        RecordingMessageBoxes boxes;
        FailingAllocations failing(limit);
        EXPECT_EQ(loadJpeg(dataFile("green.jpg").c_str()), nullptr);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Unable to load JPG File!");
    }
}

// The soundtrack: memory for its first seconds not to be had is the box of a
// file that gives no sound, and the demo goes on silent; memory that runs
// out later ends the track where it got to.
TEST(MemoryLimits, ATrackThatMemoryCannotHoldEndsWhereItGot) {
    DecodedTrack track;
    {
        FailingAllocations failing(64 * KiB);
        EXPECT_NE(track.room(4096), nullptr); // 16 KiB
        track.commit(4096);
        EXPECT_EQ(track.room(1 << 20), nullptr);
    }
    EXPECT_EQ(track.available(), 4096u);

    struct Case {
        std::size_t limit;
        bool box;
    } cases[] = {{1 * KiB, true}, {128 * KiB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        FakeAudioDevice device;
        RecordingMessageBoxes boxes;
        Music music(&device);
        std::size_t frames;
        {
            FailingAllocations failing(c.limit);
            music.start(nullptr, audioFixture("tone_change.mp3").c_str(), 0.0);
            frames = music.pcm().frameCount;
        }
        EXPECT_EQ(music.stream() == 0, c.box);
        EXPECT_EQ(frames == 0, c.box);
        EXPECT_LT(frames, std::size_t(toneChangeFrames));
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes)
            texts.push_back(box.text);
        if (c.box) {
            EXPECT_EQ(texts, (std::vector<std::string>{"BASS error, file not found?",
                                                       "BASS error, can not play stream?"}));
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }

    std::vector<std::int16_t> pcm;
    FailingAllocations failing(64 * KiB);
    EXPECT_FALSE(decodeMp3File(audioFixture("tone_change.mp3").c_str(), pcm));
    EXPECT_TRUE(pcm.empty());
}
