/*
 * Checks the sync log. writeSyncLine turns a 512-value spectrum into one text line naming the
 * strongest element, its frequency and its value. bandFrequency gives the frequency for an index.
 * SyncLogScene opens a log file when it is built and appends one such line per render. The file
 * tests run the scene on a thread of their own and capture standard error. Besides plain files,
 * they set up a folder, symbolic links and FIFOs where the log should be, and check that such an
 * entry is left exactly as it was and reported once.
 */
#include "scenes/SyncLogScene.h"

#include "EbrTestReader.h"
#include "TestPaths.h"
#include "TextLines.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One element to set in a spectrum: its index among the 512 and its value.
struct Band {
    unsigned index;
    float value;
};

// Writes into a string stream, so the exact text, including its "\n", is checked without any
// file's line endings.
std::string lineFor(std::vector<float> spectrum) {
    std::ostringstream out;
    writeSyncLine(out, spectrum.data());
    return out.str();
}

// Fills all 512 elements, then sets each band in turn; of two bands with the same index, the later
// one wins.
std::vector<float> spectrumWith(float fill, std::vector<Band> bands) {
    std::vector<float> spectrum(512, fill);
    for (const Band& band : bands)
        spectrum[band.index] = band.value;
    return spectrum;
}

} // namespace

TEST(SyncLog, Lines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The line format is "syncData[index]: (frequency hz) value", with the value in the stream's
    // default six-significant-digit form. The strongest element is the first of equal ones. When
    // no element is above zero, as with all zeros, all negatives or all NaN, the line names index
    // 0 with value 0. The index 511 case shows that the whole 512 are searched.
    struct Case {
        const char* what;
        std::vector<float> spectrum;
        const char* line;
    } cases[] = {
        {"all zeros", spectrumWith(0, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"all negative", spectrumWith(-1, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"one band", spectrumWith(0, {{2, 0.5f}}), "syncData[2]: (258.398hz) 0.5\n"},
        {"tie keeps the lower index", spectrumWith(0.1f, {{9, 0.75f}, {5, 0.75f}, {300, 0.75f}}),
         "syncData[5]: (516.797hz) 0.75\n"},
        {"index 511", spectrumWith(0, {{511, 2}}), "syncData[511]: (44100hz) 2\n"},
        {"index 255", spectrumWith(0, {{255, 0.125f}}), "syncData[255]: (22050hz) 0.125\n"},
        {"NaN never wins", spectrumWith(nan, {{3, 0.5f}}), "syncData[3]: (344.531hz) 0.5\n"},
        {"all NaN", spectrumWith(nan, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"the strongest of many", spectrumWith(0.2f, {{0, 0.3f}, {40, 0.9f}, {41, 0.8f}}),
         "syncData[40]: (3531.45hz) 0.9\n"},
        {"tiny value in exponent form", spectrumWith(0, {{7, 1.234e-5f}}),
         "syncData[7]: (689.062hz) 1.234e-05\n"},
        {"huge value in exponent form", spectrumWith(0, {{1, 1234567}}),
         "syncData[1]: (172.266hz) 1.23457e+06\n"},
        {"six significant digits", spectrumWith(0, {{100, 0.333333343f}}),
         "syncData[100]: (8699.41hz) 0.333333\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineFor(c.spectrum), c.line) << c.what;
}

TEST(SyncLog, BandFrequencies) {
    // bandFrequency(bin) is (bin + 1) · 44100 / 512, so 255 gives 22050 and 511 gives 44100.
    // 86.1328125 is exact in binary, which lets these compare with ==.
    EXPECT_EQ(bandFrequency(0), 86.1328125f);
    EXPECT_EQ(bandFrequency(1), 172.265625f);
    EXPECT_EQ(bandFrequency(255), 22050.0f);
    EXPECT_EQ(bandFrequency(511), 44100.0f);
    for (unsigned bin = 0; bin < 512; ++bin)
        ASSERT_EQ(bandFrequency(bin), float((bin + 1) * 86.1328125)) << bin;
}

TEST(SyncLogScene, EachRenderAppendsOneLine) {
    const std::string end = kTextLineEnd; // a text stream
    std::string path = scratchDir("synclog") + "/foo.log";
    SyncLogScene scene(path.c_str());
    std::vector<float> quiet = spectrumWith(0, {});
    std::vector<float> loud = spectrumWith(0, {{2, 0.5f}});
    // The file is read while the scene still holds it open, so each line must reach the file as
    // soon as it is rendered; a buffered line would leave the file empty here.
    scene.render(1.0f, 0.02f, quiet.data());
    // Flushed as soon as it is written.
    EXPECT_EQ(readFileBytes(path), "syncData[0]: (86.1328hz) 0" + end);
    scene.render(1.0f, 0.02f, loud.data());
    EXPECT_EQ(readFileBytes(path),
              "syncData[0]: (86.1328hz) 0" + end + "syncData[2]: (258.398hz) 0.5" + end);
}

TEST(SyncLogScene, BuildingItEmptiesAnExistingLog) {
    std::string path = scratchDir("synclog-old") + "/foo.log";
    writeFile(path, "syncData[3]: (344.531hz) 0.5\nleft over\n");
    // Building the scene alone, with no render, must empty the old contents.
    SyncLogScene scene(path.c_str());
    EXPECT_EQ(readFileBytes(path), "");
}

TEST(SyncLogScene, ALogThatCannotBeOpenedDropsLinesQuietly) {
    // The parent folder does not exist, so the open fails; rendering must then neither fail nor
    // create the file.
    std::string path = scratchDir("synclog-missing") + "/no such folder/foo.log";
    SyncLogScene scene(path.c_str());
    std::vector<float> spectrum = spectrumWith(0, {{2, 0.5f}});
    scene.render(0, 0, spectrum.data());
    EXPECT_FALSE(scene.log.is_open());
    EXPECT_EQ(readFileBytes(path), "");
}

namespace {

namespace fs = std::filesystem;

// What a Data folder's foo.log may be, made in folder; "victim.txt" beside it
// stands for a file of the person running the demo.
enum class LogKind { Missing, PlainFile, Folder, LinkToFile, DanglingLink, Fifo, FifoWithReader };

constexpr const char* kVictimText = "a file of the user's";

// victim.txt is written in every case so that each can check it stays unchanged. The links are
// relative, so they resolve beside foo.log. The dangling link's target is later checked to be
// absent, which shows no open followed the link and created it.
void makeLog(LogKind kind, const std::string& folder) {
    const std::string log = folder + "/foo.log";
    writeFile(folder + "/victim.txt", kVictimText);
    switch (kind) {
    case LogKind::Missing:
        break;
    case LogKind::PlainFile:
        writeFile(log, "syncData[3]: (344.531hz) 0.5\nleft over\n");
        break;
    case LogKind::Folder:
        fs::create_directory(log);
        writeFile(log + "/inside.txt", kVictimText);
        break;
    case LogKind::LinkToFile:
        fs::create_symlink("victim.txt", log);
        break;
    case LogKind::DanglingLink:
        fs::create_symlink("created-by-the-demo.txt", log);
        break;
#ifndef _WIN32
    case LogKind::Fifo:
    case LogKind::FifoWithReader:
        // Opening a FIFO for writing waits until it has a reader, which is the wait buildAndRender
        // guards against.
        ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        break;
#else
    // With no FIFOs on Windows, these kinds make nothing there.
    default:
        break;
#endif
    }
}

// Builds the scene on path and renders it twice, on a thread of its own so
// that an open that waits fails the test instead of hanging it (the FIFO is
// then opened for reading to let it go). What it wrote on standard error.
std::string buildAndRender(const std::string& path, bool& finished) {
    // Capture begins before the thread starts, so whatever the scene says while opening is caught.
    testing::internal::CaptureStderr();
    auto run = std::async(std::launch::async, [path] {
        auto scene = std::make_unique<SyncLogScene>(path.c_str());
        std::vector<float> spectrum = spectrumWith(0, {{2, 0.5f}});
        scene->render(0, 0, spectrum.data());
        scene->render(0, 0, spectrum.data());
        return scene->log.is_open();
    });
    // If the open is still waiting after ten seconds, opening the FIFO for reading without
    // blocking, then closing it, lets a writer's open go on. run.wait() can then return, and the
    // test fails instead of hanging.
    finished = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
#ifndef _WIN32
    if (!finished)
        ::close(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
#endif
    // The thread must be done before the capture ends, or some of its output could be missed.
    run.wait();
    return testing::internal::GetCapturedStderr();
}

} // namespace

// Whatever foo.log is in a Data folder someone else made, the demo writes
// only into a plain file of its own; anything else is left exactly as it
// was, said once, and never waited on.
TEST(SyncLogScene, WritesOnlyIntoAPlainFileAndLeavesAnythingElseAlone) {
    const std::string end = kTextLineEnd;
    // Two renders of band 2 at 0.5 give these two identical lines.
    const std::string twoLines =
        "syncData[2]: (258.398hz) 0.5" + end + "syncData[2]: (258.398hz) 0.5" + end;
    struct Case {
        const char* what;
        LogKind kind;
        bool written;
        const char* why;
    } cases[] = {
        {"missing: created", LogKind::Missing, true, nullptr},
        {"plain file: emptied", LogKind::PlainFile, true, nullptr},
        {"folder", LogKind::Folder, false, "it is a folder"},
#ifndef _WIN32
        {"link to a file", LogKind::LinkToFile, false, "it is a symbolic link"},
        {"dangling link", LogKind::DanglingLink, false, "it is a symbolic link"},
        {"FIFO with no reader", LogKind::Fifo, false, "not a regular file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = scratchDir("synclog-kinds");
        const std::string log = folder + "/foo.log";
        makeLog(c.kind, folder);
        // symlink_status reads a link's own type, not its target's, so the later check shows that
        // the entry itself was neither replaced nor turned into a file.
        const fs::file_type typeBefore = fs::symlink_status(log).type();

        bool finished = false;
        const std::string said = buildAndRender(log, finished);
        EXPECT_TRUE(finished) << "opening the log waited";

        EXPECT_EQ(readFileBytes(folder + "/victim.txt"), kVictimText);
        EXPECT_FALSE(fs::exists(folder + "/created-by-the-demo.txt"));
        if (c.written) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(readFileBytes(log), twoLines);
            continue;
        }
        EXPECT_EQ(fs::symlink_status(log).type(), typeBefore);
        // One line, naming the file and why; nothing more for the later lines.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(log), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        if (c.kind == LogKind::Folder) {
            EXPECT_EQ(readFileBytes(log + "/inside.txt"), kVictimText);
        }
    }
}

#ifndef _WIN32
// A FIFO that something reads opens without waiting; it is still no file of
// the demo's, so nothing is written into it.
TEST(SyncLogScene, LeavesAFifoWithAReaderUnwritten) {
    const std::string folder = scratchDir("synclog-fifo-reader");
    const std::string log = folder + "/foo.log";
    makeLog(LogKind::FifoWithReader, folder);
    // Opening the reader first, without blocking, gives the FIFO a reader, so the scene's open
    // need not wait.
    int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    bool finished = false;
    const std::string said = buildAndRender(log, finished);
    EXPECT_TRUE(finished);
    EXPECT_NE(said.find("it is not a regular file"), std::string::npos) << said;
    char byte;
    // A read that returns 0 or -1 means no byte was written into the FIFO.
    EXPECT_LE(::read(reader, &byte, 1), 0); // nothing arrived
    ::close(reader);
}

// The log is not handed to programs the demo starts (ffmpeg for a capture).
TEST(SyncLogScene, TheLogIsClosedOnExec) {
    const std::string folder = scratchDir("synclog-cloexec");
    SyncLogScene scene((folder + "/foo.log").c_str());
    ASSERT_TRUE(scene.log.is_open());
    struct stat logInfo;
    ASSERT_EQ(::stat((folder + "/foo.log").c_str(), &logInfo), 0);
    int found = 0;
    // /proc/self/fd lists this process's open descriptors. A descriptor with the log's inode and
    // device is the log, and exactly one is expected, with FD_CLOEXEC set.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat info;
        int fd = std::stoi(entry.path().filename().string());
        if (::fstat(fd, &info) == 0 && info.st_ino == logInfo.st_ino &&
            info.st_dev == logInfo.st_dev) {
            ++found;
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    }
    EXPECT_EQ(found, 1);
}
#endif
