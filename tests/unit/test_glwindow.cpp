#include "gl/GLWindow.h"

#include "RecordingMessageBoxes.h"
#include "platform/null/NullDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::NullDisplay;

using platform::DisplayStyle;
using platform::Event;
using platform::MessageIcon;
using platform::OpenFailure;

namespace {

using Calls = std::vector<std::string>;

// keys presses of Right, then Escape.
std::vector<Event> escapeBehind(int keys) {
    std::vector<Event> events(keys, {Event::Kind::Key, platform::Key::Right, false});
    events.push_back({Event::Kind::Key, platform::Key::Escape, false});
    return events;
}

const char* const caption = "GLWindow::GLWindow";
const char* const lastEntryName = "glProcAddress glGetTexLevelParameteriv";

// Everything a full-screen display acquires, in the order it does.
const Calls everything = {"windowing", "display mode", "window", "window context",
                          "offscreen context"};

// The first n of them, last first, as closing releases them.
Calls releasedOfFirst(std::size_t n) {
    Calls released(everything.begin(), everything.begin() + static_cast<long>(n));
    std::reverse(released.begin(), released.end());
    return released;
}

} // namespace

TEST(GLWindow, OpensTheDisplayAsAskedAndClosesItOnceAtTheEnd) {
    NullDisplay display;
    RecordingMessageBoxes boxes;
    {
        GLWindow window(display, 800, 600, 32, true, "Palovire Demo");
        EXPECT_TRUE(window.isReady());
        EXPECT_EQ(display.title, "Palovire Demo");
        EXPECT_EQ(display.request.width, 800);
        EXPECT_EQ(display.request.height, 600);
        EXPECT_EQ(display.request.bitsPerPixel, 32);
        EXPECT_EQ(display.request.style, DisplayStyle::SwitchMode);
        EXPECT_EQ(display.held, everything);
        EXPECT_EQ(display.current, "window");
        EXPECT_EQ(display.count("close"), 0);
    }
    EXPECT_EQ(display.count("close"), 1);
    EXPECT_TRUE(display.held.empty());
    EXPECT_EQ(display.released, releasedOfFirst(everything.size()));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(GLWindow, TheOptionsChooseTheDisplaysStyle) {
    struct Case {
        bool fullscreen;
        bool fit;
        DisplayStyle style;
    };
    const Case cases[] = {
        {true, false, DisplayStyle::SwitchMode},
        {false, false, DisplayStyle::Windowed},
        {true, true, DisplayStyle::FitDesktop},
        {false, true, DisplayStyle::Windowed}, // --fit means nothing in a window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fullscreen) + " " + std::to_string(c.fit));
        NullDisplay display;
        GLWindow window(display, 800, 600, 32, c.fullscreen, "Palovire Demo", c.fit);
        EXPECT_TRUE(window.isReady());
        EXPECT_EQ(display.request.style, c.style);
        EXPECT_EQ(window.layout().fitDesktop, c.style == DisplayStyle::FitDesktop);
    }
}

// A display that can only pretend to switch (Wayland stretches its
// pretended mode over the output): the picture is laid out as --fit lays it
// out, and the viewer is told why the display kept its mode.
TEST(GLWindow, ADisplayThatOnlyPretendsToSwitchIsLaidOutAsFit) {
    struct Case {
        const char* notSwitched;
        bool fit;
        int drawableWidth, drawableHeight;
        int x, y, width, height; // the picture in the drawable
        const char* said;
    };
    const char* wayland = "palovire: the display cannot really switch to 800 x 600 (Wayland); "
                          "playing full screen at its own size, as --fit does\n";
    const Case cases[] = {
        {"Wayland", false, 1920, 1080, 240, 0, 1440, 1080, wayland},
        {"Wayland", false, 3840, 2160, 480, 0, 2880, 2160, wayland}, // scale 2's pixels
        {nullptr, false, 800, 600, 0, 0, 800, 600, ""},              // a real switch
        {"Wayland", true, 1920, 1080, 240, 0, 1440, 1080, ""},       // --fit asked for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notSwitched ? c.notSwitched : "switched") + " " +
                     std::to_string(c.drawableWidth));
        NullDisplay display;
        display.notSwitched = c.notSwitched;
        display.drawableWidth = c.drawableWidth;
        display.drawableHeight = c.drawableHeight;
        // The inset's picture grows with the picture: 256 x 256 at 600 rows.
        display.textureWidth = display.textureHeight =
            static_cast<int>(std::lround(256.0 * c.height / 600));
        RecordingMessageBoxes boxes;
        testing::internal::CaptureStderr();
        GLWindow window(display, 800, 600, 32, true, "Palovire Demo", c.fit);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_TRUE(window.isReady());
        EXPECT_EQ(display.request.style,
                  c.fit ? DisplayStyle::FitDesktop : DisplayStyle::SwitchMode);
        EXPECT_EQ(window.layout().fitDesktop, c.notSwitched != nullptr);
        EXPECT_EQ(window.layout().pictureX, c.x);
        EXPECT_EQ(window.layout().pictureY, c.y);
        EXPECT_EQ(window.layout().width, c.width);
        EXPECT_EQ(window.layout().height, c.height);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST(GLWindow, EachFailedStepOfOpeningShowsItsBoxAndAllIsReleased) {
    struct Case {
        OpenFailure failing;
        const char* text; // null: no box
        const char* caption;
        bool owned;            // box owned by the window
        std::size_t acquired;  // of everything, before the step failed
        const char* hint = ""; // the line on standard error that says what else to try
        bool refused = false;  // PixelFormat: a format was found but not taken
    };
    const char* modeSwitchHint =
        "palovire: the display cannot switch to 800 x 600; --fit (full screen at the display's own "
        "size) or --windowed play without switching\n";
    const char* noWindowHint = "palovire: no window could be made to draw in (under Wine, an X "
                               "display is needed, also for --capture)\n";
    const Case cases[] = {
        {OpenFailure::Start, "Unable to register window class", caption, false, 0},
        {OpenFailure::DisplaySettings, "Unable to get displaysettings", "Error", false, 1},
        {OpenFailure::ModeSwitch, "Unable to switch to fullscreen", caption, false, 1,
         modeSwitchHint},
        {OpenFailure::Window, nullptr, nullptr, false, 2, noWindowHint},
        {OpenFailure::PixelFormat, "Unable to find a suitable pixelformat", caption, true, 3},
        {OpenFailure::PixelFormat, "Unable to set pixel format", caption, true, 3, "", true},
        {OpenFailure::Context, "Unable to create HRC", caption, true, 3},
        {OpenFailure::ContextCurrent, "Unable to select HRC", caption, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failing));
        NullDisplay display;
        display.failingStep = c.failing;
        display.formatRefused = c.refused;
        RecordingMessageBoxes boxes;
        {
            testing::internal::CaptureStderr();
            GLWindow window(display, 800, 600, 32, true, "Palovire Demo");
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(window.isReady());
            EXPECT_EQ(said, c.hint);
            // Nothing after the failed step: no entry point, no second target.
            EXPECT_EQ(display.calls, Calls{"open"});
            if (c.text) {
                RecordedBox expected{c.owned ? display.windowHandle() : nullptr, c.text, c.caption,
                                     MessageIcon::Exclamation};
                EXPECT_EQ(boxes.boxes, std::vector<RecordedBox>{expected});
            } else {
                EXPECT_TRUE(boxes.boxes.empty());
            }
        }
        EXPECT_EQ(display.calls, (Calls{"open", "close"}));
        EXPECT_TRUE(display.held.empty());
        EXPECT_EQ(display.released, releasedOfFirst(c.acquired));
    }
}

TEST(GLWindow, AWindowedDisplayNeverTouchesTheDisplayMode) {
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
    EXPECT_TRUE(window.isReady());
    EXPECT_EQ(std::count(display.held.begin(), display.held.end(), "display mode"), 0);
}

TEST(GLWindow, EachFailingPbufferStepTellsWhyOverTheWindow) {
    struct Case {
        const char* what;
        void (*arrange)(NullDisplay&);
        const char* text;
        std::string lastStep; // the call the construction stops after
        bool offscreenContextMade;
    };
    const char* noSupport = "No support for RenderToTexture";
    const char* notCurrent = "Could not make the p-buffer's context current!";
    const char* badSize =
        "The width and height of the created p-buffer don't match the requirements!";
    const char* query = "glProcAddress glGetString";
    const char* lastEntry = "glProcAddress glGetTexLevelParameteriv";
    const Case cases[] = {
        {"no capability query", [](NullDisplay& d) { d.failing = "glProcAddress glGetString"; },
         noSupport, query, false},
        {"GL 2.1 without the extension",
         [](NullDisplay& d) {
             d.glVersion = "2.1 Mesa";
             d.glExtensions = "GL_EXT_framebuffer_object GL_ARB_multisample";
         },
         noSupport, query, false},
        {"neither query answers",
         [](NullDisplay& d) {
             d.glVersion = nullptr;
             d.glExtensions = nullptr;
         },
         noSupport, query, false},
        {"first entry point missing",
         [](NullDisplay& d) { d.failing = "glProcAddress glGenFramebuffers"; },
         "No support for RenderToTexture (glGenFramebuffers())", "glProcAddress glGenFramebuffers",
         false},
        {"a middle entry point missing",
         [](NullDisplay& d) { d.failing = "glProcAddress glRenderbufferStorage"; },
         "No support for RenderToTexture (glRenderbufferStorage())",
         "glProcAddress glRenderbufferStorage", false},
        {"last entry point missing", [](NullDisplay& d) { d.failing = lastEntryName; },
         "No support for RenderToTexture (glGetTexLevelParameteriv())", lastEntry, false},
        {"attachments incomplete",
         [](NullDisplay& d) {
             d.framebufferStatus = 0x8CDD; /* unsupported */
         },
         "Could not find an acceptable pixel format!", lastEntry, false},
        {"no off-screen target", [](NullDisplay& d) { d.failing = "openOffscreenTarget"; },
         "Could not create the p-buffer!", "openOffscreenTarget", false},
        {"its context refused while building its framebuffer",
         [](NullDisplay& d) { d.failing = "makeCurrent(shared)"; }, notCurrent,
         "makeCurrent(shared)", true},
        {"width 255", [](NullDisplay& d) { d.textureWidth = 255; }, badSize, "makeCurrent", true},
        {"height 512", [](NullDisplay& d) { d.textureHeight = 512; }, badSize, "makeCurrent", true},
        {"size query delivers nothing", [](NullDisplay& d) { d.textureSizeDelivered = false; },
         badSize, "makeCurrent", true},
        {"its context refused for its state",
         [](NullDisplay& d) {
             d.failing = "makeCurrent(shared)";
             d.failingOccurrence = 2;
         },
         notCurrent, "makeCurrent(shared)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NullDisplay display;
        c.arrange(display);
        RecordingMessageBoxes boxes;
        {
            GLWindow window(display, 800, 600, 32, true, "Palovire Demo");
            EXPECT_FALSE(window.isReady());
            ASSERT_FALSE(display.calls.empty());
            EXPECT_EQ(display.calls.back(), c.lastStep);
            RecordedBox expected{display.windowHandle(), c.text, caption, MessageIcon::Exclamation};
            EXPECT_EQ(boxes.boxes, std::vector<RecordedBox>{expected});
        }
        EXPECT_EQ(display.calls.back(), "close");
        EXPECT_TRUE(display.held.empty());
        EXPECT_EQ(display.released, releasedOfFirst(c.offscreenContextMade ? 5 : 4));
    }
}

TEST(GLWindow, FramebuffersAreSupportedByVersionOrByExtensionName) {
    struct Case {
        const char* version;
        const char* extensions;
        bool ready;
    };
    const Case cases[] = {
        {"3.0 Mesa", "", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, true},
        {"2.1 Mesa", "GL_ARB_framebuffer_object", true},
        {"2.1 Mesa", "GL_ARB_framebuffer_object_sRGB", true}, // a plain substring search
        {"1.4", "GL_EXT_framebuffer_object", false},
        {"2.1 Mesa", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + (c.extensions ? c.extensions : "null"));
        NullDisplay display;
        display.glVersion = c.version;
        display.glExtensions = c.extensions;
        RecordingMessageBoxes boxes;
        GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
        EXPECT_EQ(window.isReady(), c.ready);
        EXPECT_EQ(boxes.boxes.size(), c.ready ? 0u : 1u);
    }
}

TEST(GLWindow, ThePbufferFramebufferBelongsToItsOwnContext) {
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
    ASSERT_TRUE(window.isReady());
    // Framebuffer objects are not shared: the one that receives the drawing is
    // made and bound in the p-buffer's context, the format probe in the
    // window's is deleted again, and the window's own framebuffer stays bound.
    Calls shared, windowBindings;
    for (const std::string& call : display.glCalls) {
        if (call.size() > 7 && call.compare(call.size() - 7, 7, "@shared") == 0)
            shared.push_back(call);
        if (call == "glBindFramebuffer@window" || call == "glDeleteFramebuffers@window")
            windowBindings.push_back(call);
    }
    EXPECT_EQ(shared, (Calls{"glGenFramebuffers@shared", "glBindFramebuffer@shared",
                             "glFramebufferTexture2D@shared", "glFramebufferRenderbuffer@shared"}));
    EXPECT_EQ(windowBindings, (Calls{"glBindFramebuffer@window", "glBindFramebuffer@window",
                                     "glDeleteFramebuffers@window"}));
    EXPECT_EQ(std::count(display.glCalls.begin(), display.glCalls.end(),
                         "unexpected renderbuffer storage"),
              0);
    EXPECT_EQ(window.layout().pbufferWidth, 256);
    EXPECT_EQ(window.layout().pbufferHeight, 256);
    EXPECT_EQ(display.current, "window");
}

TEST(GLWindow, PumpAndSwapTakesWhatWaitsAndHandsOnOneKeyACall) {
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, true, "Palovire Demo");
    display.calls.clear();

    // Nothing waiting still presents.
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(display.calls, (Calls{"pollEvent", "present"}));
    EXPECT_EQ(window.lastKey().key, platform::Key::None);

    // Everything waiting is taken at once; the keys are handed on in order,
    // one a call, and events that are no key take no call of their own.
    display.events.push_back({Event::Kind::Key, platform::Key::Left, true});
    display.events.push_back({Event::Kind::None, platform::Key::None, false});
    display.events.push_back({Event::Kind::Key, platform::Key::Other, false});
    display.calls.clear();
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(display.calls,
              (Calls{"pollEvent", "pollEvent", "pollEvent", "pollEvent", "present"}));
    EXPECT_EQ(window.lastKey().key, platform::Key::Left);
    EXPECT_TRUE(window.lastKey().repeats);
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(window.lastKey().key, platform::Key::Other);
    EXPECT_FALSE(window.lastKey().repeats);
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(window.lastKey().key, platform::Key::None);
}

// More keys between two passes than the window keeps (32): the first ones
// are handed on in order, the rest dropped, and a key typed after that is
// kept again.
TEST(GLWindow, AFloodOfKeysKeepsTheFirstOnesInOrder) {
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
    const platform::Key cycle[] = {platform::Key::Left, platform::Key::Right, platform::Key::Other};
    for (int i = 0; i < 40; ++i)
        display.events.push_back({Event::Kind::Key, cycle[i % 3], false});
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(window.pumpAndSwap());
        EXPECT_EQ(window.lastKey().key, cycle[i % 3]) << i;
        if (i == 30)
            display.events.push_back({Event::Kind::Key, platform::Key::Home, false});
    }
    ASSERT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(window.lastKey().key, platform::Key::Home);
    ASSERT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(window.lastKey().key, platform::Key::None);
}

TEST(GLWindow, QuitAndEscapeEndThePasses) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        int trueCalls;   // pumpAndSwap calls that return true before the first false
        int presents;    // of them all
        int pollsInLast; // events polled by the call that returns false
    };
    const Case cases[] = {
        // The close box, the session or a termination request: at once, unpresented.
        {"quit", {{Event::Kind::Quit, platform::Key::None, false}}, 0, 0, 1},
        {"other events, then quit",
         {{Event::Kind::None, platform::Key::None, false},
          {Event::Kind::Key, platform::Key::Other, false},
          {Event::Kind::Quit, platform::Key::None, false}},
         0,
         0,
         3},
        // Escape the same, wherever it waits: what was drawn before it is
        // never presented.
        {"escape", {{Event::Kind::Key, platform::Key::Escape, false}}, 0, 0, 1},
        {"escape held", {{Event::Kind::Key, platform::Key::Escape, true}}, 0, 0, 1},
        {"escape behind keys",
         {{Event::Kind::Key, platform::Key::Right, false},
          {Event::Kind::None, platform::Key::None, false},
          {Event::Kind::Key, platform::Key::Space, false},
          {Event::Kind::Key, platform::Key::Escape, false}},
         0,
         0,
         4},
        {"escape behind more keys than are kept", escapeBehind(40), 0, 0, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NullDisplay display;
        GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
        display.events.assign(c.events.begin(), c.events.end());
        int trueCalls = 0;
        while (trueCalls < 10 && window.pumpAndSwap())
            ++trueCalls;
        EXPECT_EQ(trueCalls, c.trueCalls);
        EXPECT_EQ(display.presents, c.presents);
        const auto lastPresent = std::find(display.calls.rbegin(), display.calls.rend(), "present");
        EXPECT_EQ(std::count(display.calls.rbegin(), lastPresent, "pollEvent"), c.pollsInLast);
        EXPECT_FALSE(window.pumpAndSwap()); // and stays ended
    }
}

// A display whose two targets share one context (a browser's one WebGL
// context): the window binds the p-buffer's framebuffer object and viewport
// itself when switching, fences nothing and has no second context to release.
TEST(GLWindow, WithOneContextTheSwitchesBindThePbuffersFramebuffer) {
    NullDisplay display;
    display.ownOffscreenContext = false;
    RecordingMessageBoxes boxes;
    {
        GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
        ASSERT_TRUE(window.isReady());
        EXPECT_FALSE(window.insetBinding().ownContext);
        EXPECT_EQ(display.count("makeCurrent(shared)"), 0);
        for (const std::string& call : display.glCalls)
            EXPECT_EQ(call.find("@shared"), std::string::npos) << call;
        display.glCalls.clear();
        window.makePbufferCurrent();
        window.makeWindowCurrent();
        EXPECT_EQ(display.glCalls, (Calls{"glBindFramebuffer@window", "glBindFramebuffer@window"}));
        EXPECT_EQ(display.current, "window");
    }
    EXPECT_EQ(display.released, (Calls{"window context", "window", "windowing"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

// The inset samples what the p-buffer's context drew: the window's context
// waits for a fence set after that drawing, or the drawing is finished
// before the switch where the GL has no fences.
TEST(GLWindow, LeavingThePbufferFencesItsDrawingForTheWindowsContext) {
    struct Case {
        const char* version;
        const char* extensions;
        const char* missing; // an entry point not to be had
        bool fenced;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa", "", nullptr, true},
        {"3.2 Mesa", "", nullptr, true},
        {"3.10 Mesa", "", nullptr, true},
        {"3.1 Mesa", "GL_ARB_framebuffer_object GL_ARB_sync", nullptr, true},
        {"3.1 Mesa", "GL_ARB_framebuffer_object", nullptr, false},
        {"3.1 Mesa", "GL_ARB_framebuffer_object GL_ARB_sync_more", nullptr, false},
        {"4.5 Mesa", "", "glProcAddress glWaitSync", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        NullDisplay display;
        display.glVersion = c.version;
        display.glExtensions = c.extensions;
        if (c.missing)
            display.failing = c.missing;
        RecordingMessageBoxes boxes;
        GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
        ASSERT_TRUE(window.isReady()) << "fences are never required";
        EXPECT_EQ(window.insetBinding().fenced, c.fenced);
        display.glCalls.clear();

        // A pass: the p-buffer's drawing, then the window's.
        window.makePbufferCurrent();
        window.makeWindowCurrent();
        // Switching back again with nothing drawn in between needs no fence.
        window.makeWindowCurrent();
        const Calls fenced = {"glFenceSync@shared", "glWaitSync@window", "glDeleteSync@window"};
        EXPECT_EQ(display.glCalls, c.fenced ? fenced : Calls{});
        EXPECT_EQ(display.current, "window");
    }
}
