/*
 * Checks the image preloader, which is built from a list of paths and then hands out decoded
 * pictures by path through takePng and takeJpeg. The tests compare its pixels with a direct
 * decode, and show that each listed entry can be taken once. Damaged, missing, unlisted or
 * wrong-kind requests give nothing and show no box. Two preloaders keep their pictures apart,
 * destroying one early frees what it decoded, and after waitForAll the files on disk are no longer
 * needed.
 */
#include "assets/ImagePreload.h"

#include "Environment.h"
#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Resolves a picture name against the Data folder under sourceDir(), where the shipped pictures
// are.
std::string shipped(const char* name) {
    return sourceDir() + "/Data/" + name;
}

// The byte count is rowStride times height, both cast to size_t before multiplying so the product
// is not formed in int; rowStride 1920 with 480 rows gives 921600 bytes.
std::vector<unsigned char> jpegBytes(const JpegImage& image) {
    return {image.pixels, image.pixels + std::size_t(image.rowStride) * std::size_t(image.height)};
}

// Builds a preloader for this one path, takes its PNG, then decodes the same file directly with
// the given gamma; size, channels and the whole pixel buffer must all match.
void expectSamePng(const std::string& path, double gamma) {
    const char* paths[] = {path.c_str()};
    ImagePreload preload(paths, 1);
    PngImage taken;
    // ASSERT_ in a void helper returns from the helper only, so the caller's loop goes on with the
    // next file.
    ASSERT_TRUE(preload.takePng(path.c_str(), taken)) << path;
    PngImage direct;
    ASSERT_TRUE(readPngFile(path.c_str(), direct, gamma)) << path;
    EXPECT_EQ(taken.width, direct.width) << path;
    EXPECT_EQ(taken.height, direct.height) << path;
    EXPECT_EQ(taken.channels, direct.channels) << path;
    EXPECT_TRUE(taken.pixels == direct.pixels) << path << ": pixels differ";
}

} // namespace

TEST(ImagePreload, GivesTheSamePixelsAsADirectDecode) {
    // Every decode in this test, preloaded or direct, must leave the recorded boxes empty, as the
    // last line checks.
    RecordingMessageBoxes boxes;
    for (const char* name : {"Logo.png", "Logo2.png", "Greetz.png", "Creds.png", "top.png"})
        expectSamePng(shipped(name), 0);
    // The gamma is the one set when the preload is built.
    {
        // The setting lasts only for this block, so just this preload and its direct decode at 1.7
        // see it; the JPEG loop below runs without it.
        ScopedEnvironment gamma("VIEWING_GAMMA", "1.7");
        expectSamePng(shipped("Logo.png"), 1.7);
    }

    // JPEG decoding takes no gamma; the two results are compared by size, row stride and every
    // byte of the rowStride × height buffer.
    for (const char* name : {"green.jpg", "wierd.jpg", "twirl.jpg"}) {
        std::string path = shipped(name);
        const char* paths[] = {path.c_str()};
        ImagePreload preload(paths, 1);
        std::unique_ptr<JpegImage> taken = preload.takeJpeg(path.c_str());
        std::unique_ptr<JpegImage> direct = readJpegFile(path.c_str());
        // Both pointers are checked before any dereference; the assert stops the test if either
        // decode failed.
        ASSERT_TRUE(taken && direct) << name;
        EXPECT_EQ(taken->width, direct->width) << name;
        EXPECT_EQ(taken->height, direct->height) << name;
        EXPECT_EQ(taken->rowStride, direct->rowStride) << name;
        EXPECT_TRUE(jpegBytes(*taken) == jpegBytes(*direct)) << name << ": pixels differ";
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ImagePreload, HandsEachPictureOverOnce) {
    std::string png = shipped("top.png"), jpeg = shipped("green.jpg");
    // Listed twice: taken twice, then no more.
    const char* paths[] = {png.c_str(), jpeg.c_str(), png.c_str()};
    // Three entries for two files: the PNG path appears twice, so it can be taken twice.
    ImagePreload preload(paths, 3);
    PngImage image;
    EXPECT_TRUE(preload.takePng(png.c_str(), image));
    EXPECT_TRUE(preload.takePng(png.c_str(), image));
    // A sentinel width shows whether a failed take writes to its output; it must leave it
    // untouched.
    image.width = -1;
    EXPECT_FALSE(preload.takePng(png.c_str(), image));
    EXPECT_EQ(image.width, -1) << "left as it was";
    // The JPEG was listed once, so the first take gives a picture and the second nullptr.
    EXPECT_NE(preload.takeJpeg(jpeg.c_str()), nullptr);
    EXPECT_EQ(preload.takeJpeg(jpeg.c_str()), nullptr);
}

TEST(ImagePreload, GivesNothingForWhatItCannotHandOver) {
    RecordingMessageBoxes boxes;
    std::string dir = scratchDir("preload");
    std::string damagedPng = dir + "/damaged.png", damagedJpeg = dir + "/damaged.jpg";
    // Each damaged file begins with its format's signature followed by text, so it looks like a
    // picture until it is decoded.
    writeFile(damagedPng, "\x89PNG\r\n\x1a\n not a picture");
    writeFile(damagedJpeg, "\xff\xd8\xff not a picture");
    // These two paths are never written, so the preloader meets files that do not exist.
    std::string missingPng = dir + "/missing.png", missingJpeg = dir + "/missing.jpg";
    std::string png = shipped("top.png"), jpeg = shipped("green.jpg");
    const char* paths[] = {damagedPng.c_str(),  damagedJpeg.c_str(), missingPng.c_str(),
                           missingJpeg.c_str(), png.c_str(),         jpeg.c_str()};
    ImagePreload preload(paths, 6);

    PngImage image;
    for (const std::string& path : {damagedPng, missingPng})
        EXPECT_FALSE(preload.takePng(path.c_str(), image)) << path;
    for (const std::string& path : {damagedJpeg, missingJpeg})
        EXPECT_EQ(preload.takeJpeg(path.c_str()), nullptr) << path;
    // Not listed, or asked for as the other kind of picture.
    EXPECT_FALSE(preload.takePng(shipped("bottom.png").c_str(), image));
    // A listed JPEG asked for as a PNG, and on the next line a listed PNG asked for as a JPEG,
    // both give nothing; the kind asked for must match the file.
    EXPECT_FALSE(preload.takePng(jpeg.c_str(), image));
    EXPECT_EQ(preload.takeJpeg(png.c_str()), nullptr);
    // A null path gives false rather than a crash.
    EXPECT_FALSE(preload.takePng(nullptr, image));
    // The worker shows nothing; failures are left to whoever loads the file.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ImagePreload, TwoAtOnceEachHandOverOnlyTheirOwnPictures) {
    const std::string logo = shipped("Logo.png"), green = shipped("green.jpg");
    const char* firstPaths[] = {logo.c_str()};
    const char* secondPaths[] = {green.c_str(), logo.c_str()};
    ImagePreload first(firstPaths, 1);
    PngImage image;
    {
        ImagePreload second(secondPaths, 2);
        // The first preloader was given only the PNG, so it has no JPEG to give, even while the
        // second holds one.
        EXPECT_EQ(first.takeJpeg(green.c_str()), nullptr) << "not the first's to give";
        EXPECT_TRUE(second.takePng(logo.c_str(), image));
        EXPECT_NE(second.takeJpeg(green.c_str()), nullptr);
    }
    // The second's takes and its end leave the first's picture in place.
    image = PngImage{};
    EXPECT_TRUE(first.takePng(logo.c_str(), image));
    EXPECT_GT(image.width, 0);
    EXPECT_FALSE(first.takePng(logo.c_str(), image)) << "handed over once";
}

TEST(ImagePreload, StopsAndFreesEverythingWhenDestroyedEarly) {
    // Far more work than can be done before the destructor runs; what was
    // decoded and never taken is freed (the sanitizer build checks).
    std::vector<std::string> names;
    // Forty times two files: 80 entries for each preloader.
    for (int i = 0; i < 40; ++i)
        for (const char* name : {"Logo.png", "green.jpg"})
            names.push_back(shipped(name));
    std::vector<const char*> paths;
    for (const std::string& name : names)
        paths.push_back(name.c_str());
    // Rounds 0 and 2 destroy the preloader right after building it. Round 1 first takes the first
    // entry, so the destructor runs with work already done and more pending.
    for (int round = 0; round < 3; ++round) {
        ImagePreload preload(paths.data(), paths.size());
        if (round == 1) {
            PngImage image;
            EXPECT_TRUE(preload.takePng(paths[0], image)); // the worker is under way
        }
    }
}

TEST(ImagePreload, AfterWaitingForAllNoFileIsReadAgain) {
    RecordingMessageBoxes boxes;
    const std::string dir = scratchDir("preload-wait");
    const std::string png = dir + "/Logo.png", jpeg = dir + "/green.jpg";
    // Copies go to a scratch folder so that deleting them leaves the shipped pictures alone.
    std::filesystem::copy_file(shipped("Logo.png"), png);
    std::filesystem::copy_file(shipped("green.jpg"), jpeg);
    const char* paths[] = {png.c_str(), jpeg.c_str()};
    ImagePreload preload(paths, 2);
    // Both files are deleted right after this and both takes still succeed, so every decode must
    // be finished when waitForAll returns.
    preload.waitForAll();
    std::filesystem::remove(png);
    std::filesystem::remove(jpeg);
    PngImage taken;
    EXPECT_TRUE(preload.takePng(png.c_str(), taken));
    EXPECT_NE(preload.takeJpeg(jpeg.c_str()), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}
