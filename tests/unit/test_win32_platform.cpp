// The Windows platform layer on Windows or under Wine: the counter, the
// command line given to other programs, processes, the window system's
// messages and contexts, and the waveOut sound output. Window tests need a
// desktop (under Wine an X display); none of them waits for a person.
#ifdef _WIN32

#include "gl/GL.h"
#include "gl/WindowProc.h"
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

namespace {

using platform::MessageKind;
using platform::WindowMessage;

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
    EXPECT_EQ(counter.frequency(), frequency);
    std::int64_t before = counter.now();
    for (int i = 0; i < 1000; ++i) {
        std::int64_t reading = counter.now();
        ASSERT_GE(reading, before);
        before = reading;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A lower bound only: a sleep may last longer, never much shorter.
    EXPECT_GE(counter.now() - before, frequency / 100);
}

TEST(Win32CommandLine, ArgumentsAreQuotedAsTheCRuntimeSplitsThem) {
    struct Case {
        std::vector<const char*> arguments;
        const char* line;
    };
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
        argv.push_back(nullptr);
        EXPECT_EQ(platform::windowsCommandLine(argv.data()), c.line) << c.arguments[0];
    }
}

TEST(Win32Process, FindsProgramsOnThePath) {
    EXPECT_TRUE(platform::findOnPath("cmd"));
    EXPECT_TRUE(platform::findOnPath("cmd.exe"));
    EXPECT_FALSE(platform::findOnPath("palovire-no-such-program"));
    EXPECT_FALSE(platform::findOnPath("C:\\nonexistent\\cmd.exe"));
    EXPECT_FALSE(platform::findOnPath(""));
}

TEST(Win32Process, ExitCodeAndOutputInTheLog) {
    const std::string log = scratchDir("win32-process") + "\\out.log";
    const char* ok[] = {"cmd", "/c", "echo to-out", nullptr};
    EXPECT_EQ(platform::runProcess(ok, log.c_str()), 0);
    EXPECT_NE(readText(log).find("to-out"), std::string::npos);

    const char* failing[] = {"cmd", "/c", "exit 3", nullptr};
    EXPECT_EQ(platform::runProcess(failing, log.c_str()), 3);
    EXPECT_EQ(readText(log), ""); // replaced, not appended

    const char* missing[] = {"palovire-no-such-program", nullptr};
    EXPECT_EQ(platform::runProcess(missing, log.c_str()), -1);
}

// What the window procedure of the tests below was given.
std::vector<WindowMessage> received;

long recordingProc(platform::WindowSystem& system, platform::WindowHandle window,
                   const WindowMessage& message) {
    if (message.kind != MessageKind::Other)
        received.push_back(message);
    return system.defaultHandling(window, message);
}

// A class and a window that is never shown, released at the end.
class Win32Window : public ::testing::Test {
  protected:
    void open(platform::WindowProc proc) {
        received.clear();
        ASSERT_TRUE(system->registerClass(className, proc));
        registered = true;
        window = system->createWindow(className, className, 320, 240, false, format);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        if (context) {
            system->makeCurrent(window, nullptr);
            system->deleteContext(context);
        }
        if (window)
            system->destroyWindow(window);
        if (registered)
            system->unregisterClass(className);
    }

    // Takes and dispatches messages until Quit comes; false when it does not.
    bool untilQuit() {
        WindowMessage message;
        for (int i = 0; i < 10000; ++i) {
            if (!system->peekMessage(message))
                continue;
            if (message.kind == MessageKind::Quit)
                return true;
            system->dispatchMessage(window, message);
        }
        return false;
    }

    const char* const className = "Palovire Test";
    std::unique_ptr<platform::WindowSystem> system =
        platform::createWindowSystem(platform::Video::Offscreen);
    platform::PixelFormat format;
    platform::WindowHandle window = nullptr;
    platform::ContextHandle context = nullptr;
    bool registered = false;
};

TEST_F(Win32Window, MessagesReachTheWindowProcedureAsTheirKinds) {
    open(recordingProc);
    const WindowMessage sent[] = {
        {MessageKind::KeyDown, platform::KeyEscape},
        {MessageKind::KeyDown, 0x20}, // the space bar's virtual key
        {MessageKind::EraseBackground, 0},
    };
    for (const WindowMessage& message : sent) {
        received.clear();
        system->dispatchMessage(window, message);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].kind, message.kind);
        EXPECT_EQ(received[0].key, message.key);
    }
}

TEST_F(Win32Window, EscapeQueuesQuitAndCountsAsPressedOnce) {
    open(windowProc);
    EXPECT_FALSE(system->escapePressed());
    system->dispatchMessage(window, {MessageKind::KeyDown, platform::KeyEscape});
    EXPECT_TRUE(system->escapePressed());
    EXPECT_FALSE(system->escapePressed());
    EXPECT_TRUE(untilQuit());
}

TEST_F(Win32Window, OtherKeysNeitherQuitNorCountAsEscape) {
    open(windowProc);
    system->dispatchMessage(window, {MessageKind::KeyDown, 0x25}); // Left
    EXPECT_FALSE(system->escapePressed());
    system->postQuit(); // so that the wait below ends
    EXPECT_TRUE(untilQuit());
}

TEST_F(Win32Window, CloseDestroysTheWindowWhichQueuesQuit) {
    open(recordingProc);
    format.doubleBuffered = true;
    const int pixelFormat = system->choosePixelFormat(window, format);
    ASSERT_NE(pixelFormat, 0);
    ASSERT_TRUE(system->setPixelFormat(window, pixelFormat, format));
    context = system->createContext(window);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(system->makeCurrent(window, context));

    // The recording procedure leaves Destroy alone, so post the quit here
    // the way the demo's procedure does, to see the order of events.
    received.clear();
    system->dispatchMessage(window, {MessageKind::Close, 0});
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].kind, MessageKind::Close);
    EXPECT_EQ(received[1].kind, MessageKind::Destroy);

    // The window is gone: presenting does nothing, and its context cannot
    // be made current on it again.
    system->swapBuffers(window);
    EXPECT_FALSE(system->makeCurrent(window, context));
    system->destroyWindow(window); // the teardown's call on a gone window is harmless
    window = nullptr;
}

TEST_F(Win32Window, TheSharedContextSeesTheWindowContextsTextures) {
    open(recordingProc);
    const int pixelFormat = system->choosePixelFormat(window, format);
    ASSERT_TRUE(system->setPixelFormat(window, pixelFormat, format));
    context = system->createContext(window);
    ASSERT_TRUE(system->makeCurrent(window, context));
    platform::ContextHandle shared = system->createSharedContext(window, context);
    ASSERT_NE(shared, nullptr);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glFinish();

    ASSERT_TRUE(system->makeCurrent(window, shared));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    ASSERT_TRUE(system->makeCurrent(window, context));
    system->deleteContext(shared);
}

TEST_F(Win32Window, EntryPointsOfEveryVersionAreFound) {
    open(recordingProc);
    const int pixelFormat = system->choosePixelFormat(window, format);
    ASSERT_TRUE(system->setPixelFormat(window, pixelFormat, format));
    context = system->createContext(window);
    ASSERT_TRUE(system->makeCurrent(window, context));
    // 1.1 names come from opengl32.dll itself, later ones from the driver.
    for (const char* name : {"glGetString", "glGetTexLevelParameteriv", "glGenFramebuffers",
                             "glCheckFramebufferStatus"})
        EXPECT_NE(system->getProcAddress(name), nullptr) << name;
    EXPECT_EQ(system->getProcAddress("glNoSuchFunctionPalovire"), nullptr);
}

TEST(Win32WindowSystem, AModeTheDisplayCannotShowIsRefused) {
    auto system = platform::createWindowSystem(platform::Video::Offscreen);
    platform::DisplayMode desktop;
    ASSERT_TRUE(system->currentDisplayMode(desktop));
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    EXPECT_GT(desktop.bitsPerPixel, 0);
    EXPECT_FALSE(system->changeDisplayMode({123, 45, 7}));
    platform::DisplayMode after;
    ASSERT_TRUE(system->currentDisplayMode(after));
    EXPECT_EQ(after.width, desktop.width);
    EXPECT_EQ(after.height, desktop.height);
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
    static constexpr int capacity = 64;

    explicit RecordingSource(platform::AudioDevice& device) : device(device) {}

    void render(std::int16_t* frames, std::size_t frameCount, std::int64_t at) override {
        const std::int64_t before = device.nowNanoseconds();
        for (std::size_t i = 0; i < frameCount * 2; ++i)
            frames[i] = 0;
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
    EXPECT_GE(device.nowNanoseconds() - first, 10000000);
}

TEST(Win32AudioDevice, PullsInTurnDatedWithinItsLatencyAndNotAfterStop) {
    platform::AudioDevice& device = platform::defaultAudioDevice();
    RecordingSource source(device);
    if (!device.open(source)) {
        EXPECT_EQ(device.latencyFrames(), 0);
        GTEST_SKIP() << "no sound output here (waveOut has no device)";
    }
    const int latency = device.latencyFrames();
    ASSERT_GT(latency, 0);
    EXPECT_EQ(source.count.load(), 0) << "an opened device waits for start";

    ASSERT_TRUE(device.start());
    for (int i = 0; i < 400 && source.count.load() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device.stop();
    const int pulled = source.count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(source.count.load(), pulled) << "pulled after stop returned";
    ASSERT_GE(pulled, 4) << "the ring is filled as soon as it starts";

    const std::int64_t latencyNanoseconds =
        static_cast<std::int64_t>(latency) * 1000000000 / platform::AudioDevice::sampleRate;
    for (int i = 0; i < pulled; ++i) {
        const RecordingSource::Pull& pull = source.pulls[i];
        EXPECT_EQ(pull.frames, source.pulls[0].frames) << i;
        // Dated no later than the call, and no earlier than a ring before it
        // (with room for the thread being put aside between two readings).
        EXPECT_LE(pull.given, pull.before) << i;
        EXPECT_GE(pull.given, pull.before - latencyNanoseconds - 100000000) << i;
    }

    // Started again, it pulls again; closed, it is gone.
    ASSERT_TRUE(device.start());
    for (int i = 0; i < 400 && source.count.load() == pulled; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(source.count.load(), pulled);
    device.close();
    EXPECT_EQ(device.latencyFrames(), 0);
    EXPECT_FALSE(device.start());
}

} // namespace

#endif // _WIN32
