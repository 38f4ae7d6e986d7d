// The Windows platform layer on Windows or under Wine: the counter, the
// command line given to other programs, processes, the display's events
// and contexts, and the waveOut sound output. Window tests need a
// desktop (under Wine an X display); none of them waits for a person.
#ifdef _WIN32

#include "gl/GL.h"
#include "platform/AudioDevice.h"
#include "platform/Counter.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/win32/Win32CommandLine.h"

#include "TestPaths.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

using platform::Event;

// Reads the whole file into one string; the process tests use it to check what a run left in its
// log.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Win32Counter, RunsForwardAtAFixedFrequency) {
    platform::Counter& counter = platform::systemCounter();
    const std::int64_t frequency = counter.frequency();
    ASSERT_GT(frequency, 0);
    // A second reading must equal the first, since the counter's rate is fixed.
    EXPECT_EQ(counter.frequency(), frequency);
    std::int64_t before = counter.now();
    // A thousand back-to-back readings must never go down.
    for (int i = 0; i < 1000; ++i) {
        std::int64_t reading = counter.now();
        ASSERT_GE(reading, before);
        before = reading;
    }
    // 30 ms of sleep against a 10 ms bound (frequency / 100) leaves 20 ms of slack; at 10 MHz the
    // counter must have advanced at least 100000 ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A lower bound only: a sleep may last longer, never much shorter.
    EXPECT_GE(counter.now() - before, frequency / 100);
}

TEST(Win32CommandLine, ArgumentsAreQuotedAsTheCRuntimeSplitsThem) {
    struct Case {
        std::vector<const char*> arguments;
        const char* line;
    };
    // Each case pairs an argument vector with the one line it must become. A space or tab, or an
    // empty argument, forces quotes. An inner quote gets a backslash. Backslashes are doubled only
    // before a quote. For example, x\"y z becomes "x\\\"y z": the backslash is doubled and one
    // more escapes the quote.
    const Case cases[] = {
        {{"ffmpeg", "-y", "-i", "in.png"}, "ffmpeg -y -i in.png"},
        {{"ffmpeg", ""}, "ffmpeg \"\""},
        {{"a b", "c\td"}, "\"a b\" \"c\td\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"C:\\out dir\\"}, "\"C:\\out dir\\\\\""}, // a trailing backslash before the quote
        {{"C:\\plain\\path"}, "C:\\plain\\path"},   // backslashes alone stay as they are
        {{"x\\\"y z"}, "\"x\\\\\\\"y z\""},         // backslash then quote
        {{"file:C:\\capture\\frame%06d.png"}, "file:C:\\capture\\frame%06d.png"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.arguments;
        // The vector must end in nullptr, as a C argv does.
        argv.push_back(nullptr);
        // The first argument is printed with a failure so the failing case can be told apart.
        EXPECT_EQ(platform::windowsCommandLine(argv.data()), c.line) << c.arguments[0];
    }
}

TEST(Win32Process, FindsProgramsOnThePath) {
    // A bare name is found with or without its .exe; a full path to nowhere, an unknown name and
    // the empty string are all refused.
    EXPECT_TRUE(platform::findOnPath("cmd"));
    EXPECT_TRUE(platform::findOnPath("cmd.exe"));
    EXPECT_FALSE(platform::findOnPath("palovire-no-such-program"));
    EXPECT_FALSE(platform::findOnPath("C:\\nonexistent\\cmd.exe"));
    EXPECT_FALSE(platform::findOnPath(""));
}

TEST(Win32Process, ExitCodeAndOutputInTheLog) {
    const std::string log = scratchDir("win32-process") + "\\out.log";
    const char* ok[] = {"cmd", "/c", "echo to-out", nullptr};
    // Exit code 0, and the child's standard output lands in the log.
    EXPECT_EQ(platform::runProcess(ok, log.c_str()), 0);
    EXPECT_NE(readText(log).find("to-out"), std::string::npos);

    const char* failing[] = {"cmd", "/c", "exit 3", nullptr};
    // The child's own exit code is passed back unchanged.
    EXPECT_EQ(platform::runProcess(failing, log.c_str()), 3);
    EXPECT_EQ(readText(log), ""); // replaced, not appended

    const char* missing[] = {"palovire-no-such-program", nullptr};
    // A program that cannot be started gives -1 rather than an exit code.
    EXPECT_EQ(platform::runProcess(missing, log.c_str()), -1);
}

// A display of the capture's kind (its window never shown), opened
// windowed, closed at the end.
class Win32Window : public ::testing::Test {
  protected:
    // 320 x 240 at 32 bits, windowed; each test gets its own freshly opened display.
    void SetUp() override {
        const platform::DisplayRequest request = {"Palovire Test", 320, 240, 32,
                                                  platform::DisplayStyle::Windowed};
        ASSERT_EQ(display->open(request), platform::OpenFailure::None);
        ASSERT_NE(display->window(), nullptr);
    }

    // Also runs after tests that already closed or lost the window, so close must tolerate that.
    void TearDown() override { display->close(); }

    // The display hands out its window as an opaque pointer; the tests need the HWND to post
    // messages to it.
    HWND hwnd() const { return reinterpret_cast<HWND>(display->window()); }

    // Takes events until one of kind comes; false when none does.
    bool until(Event::Kind kind, Event& event) {
        // pollEvent returns at once when nothing is queued, so this spins a bounded 10000 times
        // instead of waiting; events of other kinds are dropped.
        for (int i = 0; i < 10000; ++i)
            if (display->pollEvent(event) && event.kind == kind)
                return true;
        return false;
    }

    std::unique_ptr<platform::Display> display =
        platform::createDisplay(platform::Video::Offscreen);
};

TEST_F(Win32Window, KeysArriveAsTheDemosKeysWithTheirRepeatFlag) {
    struct Case {
        WPARAM virtualKey;
        LPARAM flags;
        platform::Key key;
        bool repeat;
    };
    // Bit 30 of a WM_KEYDOWN lParam is the key's previous state, so only the Right case counts as
    // a repeat. Keys the demo has no name for, such as W and F1, come back as Other.
    const Case cases[] = {
        {VK_ESCAPE, 0, platform::Key::Escape, false},
        {VK_SPACE, 0, platform::Key::Space, false},
        {VK_HOME, 0, platform::Key::Home, false},
        {VK_LEFT, 0, platform::Key::Left, false},
        {VK_RIGHT, LPARAM{1} << 30, platform::Key::Right, true}, // the key was already down
        {'W', 0, platform::Key::Other, false},
        {VK_F1, 0, platform::Key::Other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        // The message is queued straight to the window; no real keyboard is involved.
        ASSERT_TRUE(PostMessageA(hwnd(), WM_KEYDOWN, c.virtualKey, c.flags));
        Event event;
        ASSERT_TRUE(until(Event::Kind::Key, event));
        EXPECT_EQ(event.key, c.key);
        EXPECT_EQ(event.repeat, c.repeat);
    }
}

TEST_F(Win32Window, KeysTypedIntoTheWindowArriveOnceEachInOrder) {
    ASSERT_TRUE(PostMessageA(hwnd(), WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(PostMessageA(hwnd(), WM_KEYDOWN, VK_LEFT, 0));
    Event event;
    ASSERT_TRUE(until(Event::Kind::Key, event));
    EXPECT_EQ(event.key, platform::Key::Escape);
    ASSERT_TRUE(until(Event::Kind::Key, event));
    EXPECT_EQ(event.key, platform::Key::Left);
    // After both keys are taken, draining the queue must find no further Key event, so neither
    // message produced a second one.
    int keys = 0;
    while (display->pollEvent(event))
        keys += event.kind == Event::Kind::Key;
    EXPECT_EQ(keys, 0);
}

TEST_F(Win32Window, ClosingTheWindowDestroysItAndQuits) {
    // Making the window's context current first lets the end of the test show that the same call
    // fails once the window is gone.
    ASSERT_TRUE(display->makeCurrent(platform::Target::Window));
    ASSERT_TRUE(PostMessageA(hwnd(), WM_CLOSE, 0, 0));
    Event event;
    ASSERT_TRUE(until(Event::Kind::Quit, event));
    // The window is gone: presenting does nothing, and its context cannot
    // be made current on it again; closing afterwards is harmless.
    EXPECT_EQ(display->window(), nullptr);
    // Must not fail or crash with no window left.
    display->present();
    EXPECT_FALSE(display->makeCurrent(platform::Target::Window));
}

TEST_F(Win32Window, CloseFromTheConsoleIsQuit) {
    // Posted to the thread with no window, as a close request from outside the window would be; it
    // still reads as Quit.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_CLOSE, 0, 0));
    Event event;
    ASSERT_TRUE(until(Event::Kind::Quit, event));
    EXPECT_NE(display->window(), nullptr); // left to close
}

TEST_F(Win32Window, ClosingLeavesNoQuitForTheNextDisplay) {
    display->close();
    EXPECT_EQ(display->window(), nullptr);
    // Reopens on the same object; a Quit left over from the close would show up in the 1000 polls
    // below.
    SetUp();
    Event event;
    int quits = 0;
    for (int i = 0; i < 1000; ++i)
        quits += display->pollEvent(event) && event.kind == Event::Kind::Quit;
    EXPECT_EQ(quits, 0);
}

TEST_F(Win32Window, TheOffscreenTargetSeesTheWindowsTextures) {
    ASSERT_TRUE(display->offscreenHasOwnContext());
    // The offscreen target has its own context, created here before any texture exists.
    ASSERT_TRUE(display->openOffscreenTarget());
    ASSERT_TRUE(display->makeCurrent(platform::Target::Window));

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    // Finishes the upload before switching contexts, so the texture exists when the other context
    // asks about it.
    glFinish();

    ASSERT_TRUE(display->makeCurrent(platform::Target::Offscreen));
    // The texture name is valid in the offscreen context too, which shows the two contexts share
    // objects.
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    ASSERT_TRUE(display->makeCurrent(platform::Target::Window));
}

TEST_F(Win32Window, EntryPointsOfEveryVersionAreFound) {
    // 1.1 names come from opengl32.dll itself, later ones from the driver.
    for (const char* name : {"glGetString", "glGetTexLevelParameteriv", "glGenFramebuffers",
                             "glCheckFramebufferStatus"})
        EXPECT_NE(display->glProcAddress(name), nullptr) << name;
    // An unknown name must give nullptr, not some other value.
    EXPECT_EQ(display->glProcAddress("glNoSuchFunctionPalovire"), nullptr);
}

TEST(Win32Display, AModeTheDisplayCannotShowIsRefusedAndTheDesktopKept) {
    auto display = platform::createDisplay(platform::Video::Offscreen);
    DEVMODEA before{};
    // EnumDisplaySettingsA requires dmSize set before the call.
    before.dmSize = sizeof before;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &before));
    const platform::DisplayRequest request = {"Palovire Test", 123, 45, 7,
                                              platform::DisplayStyle::SwitchMode};
    // 123 x 45 at 7 bits cannot be shown, so open reports ModeSwitch, and the desktop's resolution
    // is compared before and after to show it was left alone.
    EXPECT_EQ(display->open(request), platform::OpenFailure::ModeSwitch);
    EXPECT_EQ(display->window(), nullptr);
    // Closing a display that never opened is allowed.
    display->close();
    DEVMODEA after{};
    after.dmSize = sizeof after;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &after));
    EXPECT_EQ(after.dmPelsWidth, before.dmPelsWidth);
    EXPECT_EQ(after.dmPelsHeight, before.dmPelsHeight);
}

// A source that remembers each pull: its size, the reading it was given and
// the device clock just before and after it. Fixed storage: no allocation
// on the device's thread.
class RecordingSource : public platform::AudioSource {
  public:
    struct Pull {
        std::size_t frames;
        std::int64_t given;
        std::int64_t before;
        std::int64_t after;
    };
    // Only the first 64 pulls are kept; later ones just set overflowed.
    static constexpr int capacity = 64;

    explicit RecordingSource(platform::AudioDevice& device) : device(device) {}

    void render(std::int16_t* frames, std::size_t frameCount, std::int64_t at) override {
        const std::int64_t before = device.nowNanoseconds();
        // Writes two samples per frame, silence throughout.
        for (std::size_t i = 0; i < frameCount * 2; ++i)
            frames[i] = 0;
        // Only the device's thread writes here, so a plain load then store is enough. The store
        // comes after the pull is written, so a reader that sees count sees every pull below it.
        const int index = count.load();
        if (index < capacity) {
            pulls[index] = {frameCount, at, before, device.nowNanoseconds()};
            count.store(index + 1);
        } else {
            overflowed.store(true);
        }
    }

    platform::AudioDevice& device;
    Pull pulls[capacity] = {};
    std::atomic<int> count{0};
    std::atomic<bool> overflowed{false};
};

TEST(Win32AudioDevice, ItsClockRunsWithOrWithoutAnOutput) {
    platform::AudioDevice& device = platform::defaultAudioDevice();
    const std::int64_t first = device.nowNanoseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 20 ms of sleep must show at least 10 ms (10000000 ns), with or without an opened output.
    EXPECT_GE(device.nowNanoseconds() - first, 10000000);
}

TEST(Win32AudioDevice, PullsInTurnDatedWithinItsLatencyAndNotAfterStop) {
    platform::AudioDevice& device = platform::defaultAudioDevice();
    RecordingSource source(device);
    if (!device.open(source)) {
        // A failed open leaves the latency at 0.
        EXPECT_EQ(device.latencyFrames(), 0);
        GTEST_SKIP() << "no sound output here (waveOut has no device)";
    }
    const int latency = device.latencyFrames();
    ASSERT_GT(latency, 0);
    EXPECT_EQ(source.count.load(), 0) << "an opened device waits for start";

    ASSERT_TRUE(device.start());
    // Waits at most 400 x 10 ms, 4 s, for eight pulls.
    for (int i = 0; i < 400 && source.count.load() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device.stop();
    const int pulled = source.count.load();
    // 100 ms more with no new pull shows stop waited for the device's thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(source.count.load(), pulled) << "pulled after stop returned";
    ASSERT_GE(pulled, 4) << "the ring is filled as soon as it starts";

    // Multiplied in 64 bits before dividing; for instance, 4800 frames at 48000 Hz would give
    // 100000000 ns.
    const std::int64_t latencyNanoseconds =
        static_cast<std::int64_t>(latency) * 1000000000 / platform::AudioDevice::sampleRate;
    for (int i = 0; i < pulled; ++i) {
        const RecordingSource::Pull& pull = source.pulls[i];
        EXPECT_EQ(pull.frames, source.pulls[0].frames) << i;
        // Dated no later than the call, and no earlier than a ring before it
        // (with room for the thread being put aside between two readings).
        EXPECT_LE(pull.given, pull.before) << i;
        // A pull may be dated up to one ring of latency, plus 100 ms of scheduling delay, before
        // the call.
        EXPECT_GE(pull.given, pull.before - latencyNanoseconds - 100000000) << i;
    }

    // Started again, it pulls again; closed, it is gone.
    ASSERT_TRUE(device.start());
    // Waits up to 4 s for any new pull after the restart.
    for (int i = 0; i < 400 && source.count.load() == pulled; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(source.count.load(), pulled);
    device.close();
    // Closing resets the latency to 0, and start then fails.
    EXPECT_EQ(device.latencyFrames(), 0);
    EXPECT_FALSE(device.start());
}

} // namespace

#endif // _WIN32
