#include "gl/GLWindow.h"

#include "FakeWindowSystem.h"
#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::MessageIcon;
using platform::MessageKind;

namespace {

const char* const lastEntryName = "getProcAddress glGetTexLevelParameteriv";

using Calls = std::vector<std::string>;

// Everything a successful full-screen construction does, in order.
const Calls fullscreenSteps = {
    "registerClass", "currentDisplayMode", "changeDisplayMode", "hideCursor", "createWindow",
    "choosePixelFormat", "setPixelFormat", "createContext", "makeCurrent", "showWindow",
    // the p-buffer
    "getProcAddress glGetString", "getProcAddress glGenFramebuffers",
    "getProcAddress glDeleteFramebuffers", "getProcAddress glBindFramebuffer",
    "getProcAddress glFramebufferTexture2D", "getProcAddress glGenRenderbuffers",
    "getProcAddress glBindRenderbuffer", "getProcAddress glRenderbufferStorage",
    "getProcAddress glFramebufferRenderbuffer", "getProcAddress glCheckFramebufferStatus",
    "getProcAddress glGetTexLevelParameteriv", "createSharedContext", "makeCurrent(shared)",
    "makeCurrent",
    // fences, where the GL has them
    "getProcAddress glFenceSync", "getProcAddress glWaitSync", "getProcAddress glDeleteSync",
    // the p-buffer context's state
    "makeCurrent(shared)", "makeCurrent"};

// The steps up to and including the given occurrence of one of them.
Calls stepsUpTo(const std::string& last, int occurrence = 1) {
    Calls steps;
    for (const std::string& step : fullscreenSteps) {
        steps.push_back(step);
        if (step == last && --occurrence == 0)
            break;
    }
    return steps;
}

Calls concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(GLWindow, FullScreenConstructionRunsItsStepsInOrder) {
    FakeWindowSystem system;
    RecordingMessageBoxes boxes;
    {
        GLWindow window(system, 800, 600, 32, true, "Palovire Demo");
        EXPECT_TRUE(window.ready);
        EXPECT_EQ(system.calls, fullscreenSteps);
        EXPECT_EQ(system.requestedMode.width, 800);
        EXPECT_EQ(system.requestedMode.height, 600);
        EXPECT_EQ(system.requestedMode.bitsPerPixel, 32);
        EXPECT_EQ(system.title, "Palovire Demo");
        EXPECT_TRUE(system.fullscreen);
        system.calls.clear();
    }
    EXPECT_EQ(system.calls, (Calls{"makeCurrent(none)", "deleteContext(shared)", "deleteContext",
                                   "destroyWindow", "unregisterClass"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(GLWindow, WindowedConstructionLeavesTheDisplayAndCursorAlone) {
    FakeWindowSystem system;
    GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
    EXPECT_TRUE(window.ready);
    EXPECT_EQ(system.count("currentDisplayMode"), 0);
    EXPECT_EQ(system.count("changeDisplayMode"), 0);
    EXPECT_EQ(system.count("hideCursor"), 0);
    EXPECT_FALSE(system.fullscreen);
}

TEST(GLWindow, EachFailingStepTellsWhyAndTheDestructorReleasesOnlyWhatWasAcquired) {
    struct Case {
        std::string failing;
        const char* text; // null: no box
        const char* caption;
        bool owned; // box owned by the window
        Calls teardown;
    };
    const Calls all = {"makeCurrent(none)", "deleteContext", "destroyWindow", "unregisterClass"};
    const Calls windowOnly = {"makeCurrent(none)", "destroyWindow", "unregisterClass"};
    const Case cases[] = {
        {"registerClass", "Unable to register window class", "GLWindow::GLWindow", false, {}},
        {"currentDisplayMode",
         "Unable to get displaysettings",
         "Error",
         false,
         {"unregisterClass"}},
        {"changeDisplayMode",
         "Unable to switch to fullscreen",
         "GLWindow::GLWindow",
         false,
         {"unregisterClass"}},
        {"createWindow", nullptr, nullptr, false, {"unregisterClass"}},
        {"choosePixelFormat", "Unable to find a suitable pixelformat", "GLWindow::GLWindow", true,
         windowOnly},
        {"setPixelFormat", "Unable to set pixel format", "GLWindow::GLWindow", true, windowOnly},
        {"createContext", "Unable to create HRC", "GLWindow::GLWindow", true, windowOnly},
        {"makeCurrent", "Unable to select HRC", "GLWindow::GLWindow", true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeWindowSystem system;
        system.failing = c.failing;
        RecordingMessageBoxes boxes;
        {
            GLWindow window(system, 800, 600, 32, true, "Palovire Demo");
            EXPECT_FALSE(window.ready);
            EXPECT_EQ(system.calls, stepsUpTo(c.failing));
            if (c.text) {
                RecordedBox expected{c.owned ? system.window() : nullptr, c.text, c.caption,
                                     MessageIcon::Exclamation};
                EXPECT_EQ(boxes.boxes, std::vector<RecordedBox>{expected});
            } else {
                EXPECT_TRUE(boxes.boxes.empty());
            }
        }
        EXPECT_EQ(system.calls, concat(stepsUpTo(c.failing), c.teardown));
    }
}

TEST(GLWindow, EachFailingPbufferStepTellsWhyOverTheWindow) {
    struct Case {
        const char* what;
        void (*arrange)(FakeWindowSystem&);
        const char* text;
        std::string lastStep; // the step the construction stops after
        int occurrence;
        bool sharedContextMade;
    };
    const char* noSupport = "No support for RenderToTexture";
    const char* notCurrent = "Could not make the p-buffer's context current!";
    const char* badSize =
        "The width and height of the created p-buffer don't match the requirements!";
    const char* query = "getProcAddress glGetString";
    const char* lastEntry = "getProcAddress glGetTexLevelParameteriv";
    const Case cases[] = {
        {"no capability query",
         [](FakeWindowSystem& s) { s.failing = "getProcAddress glGetString"; }, noSupport, query, 1,
         false},
        {"GL 2.1 without the extension",
         [](FakeWindowSystem& s) {
             s.glVersion = "2.1 Mesa";
             s.glExtensions = "GL_EXT_framebuffer_object GL_ARB_multisample";
         },
         noSupport, query, 1, false},
        {"neither query answers",
         [](FakeWindowSystem& s) {
             s.glVersion = nullptr;
             s.glExtensions = nullptr;
         },
         noSupport, query, 1, false},
        {"first entry point missing",
         [](FakeWindowSystem& s) { s.failing = "getProcAddress glGenFramebuffers"; },
         "No support for RenderToTexture (glGenFramebuffers())", "getProcAddress glGenFramebuffers",
         1, false},
        {"a middle entry point missing",
         [](FakeWindowSystem& s) { s.failing = "getProcAddress glRenderbufferStorage"; },
         "No support for RenderToTexture (glRenderbufferStorage())",
         "getProcAddress glRenderbufferStorage", 1, false},
        {"last entry point missing", [](FakeWindowSystem& s) { s.failing = lastEntryName; },
         "No support for RenderToTexture (glGetTexLevelParameteriv())", lastEntry, 1, false},
        {"attachments incomplete",
         [](FakeWindowSystem& s) {
             s.framebufferStatus = 0x8CDD; /* unsupported */
         },
         "Could not find an acceptable pixel format!", lastEntry, 1, false},
        {"no shared context", [](FakeWindowSystem& s) { s.failing = "createSharedContext"; },
         "Could not create the p-buffer!", "createSharedContext", 1, false},
        {"its context refused while building its framebuffer",
         [](FakeWindowSystem& s) { s.failing = "makeCurrent(shared)"; }, notCurrent,
         "makeCurrent(shared)", 1, true},
        {"width 255", [](FakeWindowSystem& s) { s.textureWidth = 255; }, badSize, "makeCurrent", 2,
         true},
        {"height 512", [](FakeWindowSystem& s) { s.textureHeight = 512; }, badSize, "makeCurrent",
         2, true},
        {"size query delivers nothing", [](FakeWindowSystem& s) { s.textureSizeDelivered = false; },
         badSize, "makeCurrent", 2, true},
        {"its context refused for its state",
         [](FakeWindowSystem& s) {
             s.failing = "makeCurrent(shared)";
             s.failingOccurrence = 2;
         },
         notCurrent, "makeCurrent(shared)", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowSystem system;
        c.arrange(system);
        RecordingMessageBoxes boxes;
        {
            GLWindow window(system, 800, 600, 32, true, "Palovire Demo");
            EXPECT_FALSE(window.ready);
            EXPECT_EQ(system.calls, stepsUpTo(c.lastStep, c.occurrence));
            RecordedBox expected{system.window(), c.text, "GLWindow::GLWindow",
                                 MessageIcon::Exclamation};
            EXPECT_EQ(boxes.boxes, std::vector<RecordedBox>{expected});
        }
        Calls teardown = {"makeCurrent(none)", "deleteContext", "destroyWindow", "unregisterClass"};
        if (c.sharedContextMade)
            teardown.insert(teardown.begin() + 1, "deleteContext(shared)");
        EXPECT_EQ(system.calls, concat(stepsUpTo(c.lastStep, c.occurrence), teardown));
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
        FakeWindowSystem system;
        system.glVersion = c.version;
        system.glExtensions = c.extensions;
        RecordingMessageBoxes boxes;
        GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
        EXPECT_EQ(window.ready, c.ready);
        EXPECT_EQ(boxes.boxes.size(), c.ready ? 0u : 1u);
    }
}

TEST(GLWindow, ThePbufferFramebufferBelongsToItsOwnContext) {
    FakeWindowSystem system;
    GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
    ASSERT_TRUE(window.ready);
    // Framebuffer objects are not shared: the one that receives the drawing is
    // made and bound in the p-buffer's context, the format probe in the
    // window's is deleted again, and the window's own framebuffer stays bound.
    Calls shared, windowBindings;
    for (const std::string& call : system.glCalls) {
        if (call.size() > 7 && call.compare(call.size() - 7, 7, "@shared") == 0)
            shared.push_back(call);
        if (call == "glBindFramebuffer@window" || call == "glDeleteFramebuffers@window")
            windowBindings.push_back(call);
    }
    EXPECT_EQ(shared, (Calls{"glGenFramebuffers@shared", "glBindFramebuffer@shared",
                             "glFramebufferTexture2D@shared", "glFramebufferRenderbuffer@shared"}));
    EXPECT_EQ(windowBindings, (Calls{"glBindFramebuffer@window", "glBindFramebuffer@window",
                                     "glDeleteFramebuffers@window"}));
    EXPECT_EQ(
        std::count(system.glCalls.begin(), system.glCalls.end(), "unexpected renderbuffer storage"),
        0);
    EXPECT_EQ(window.pbufferWidth, 256);
    EXPECT_EQ(window.pbufferHeight, 256);
    EXPECT_EQ(system.current, "window");
}

TEST(GLWindow, PumpAndSwapPresentsAndHandlesOneMessage) {
    FakeWindowSystem system;
    GLWindow window(system, 800, 600, 32, true, "Palovire Demo");
    system.calls.clear();

    // An empty queue still presents.
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(system.calls, (Calls{"peekMessage", "swapBuffers"}));

    // Escape as a key message: presented, then dispatched, which queues Quit.
    system.calls.clear();
    system.queue.push_back({MessageKind::KeyDown, platform::KeyEscape});
    system.queue.push_back({MessageKind::Other, 0});
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(system.calls, (Calls{"peekMessage", "swapBuffers", "dispatchMessage", "postQuit",
                                   "defaultHandling"}));

    // One message a pass: the other message first, then Quit ends it unpresented.
    EXPECT_TRUE(window.pumpAndSwap());
    system.calls.clear();
    EXPECT_FALSE(window.pumpAndSwap());
    EXPECT_EQ(system.calls, (Calls{"peekMessage"}));
}

TEST(GLWindow, ClosingTheWindowQuitsThroughItsDestruction) {
    FakeWindowSystem system;
    GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
    system.queue.push_back({MessageKind::Close, 0});
    EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_FALSE(window.pumpAndSwap());
}

TEST(GLWindow, OtherKeysAndPaintRequestsDoNotQuit) {
    FakeWindowSystem system;
    GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
    system.queue.push_back({MessageKind::KeyDown, 'A'});
    system.queue.push_back({MessageKind::EraseBackground, 0});
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(system.count("postQuit"), 0);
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
        {"4.5 Mesa", "", "getProcAddress glWaitSync", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        FakeWindowSystem system;
        system.glVersion = c.version;
        system.glExtensions = c.extensions;
        if (c.missing)
            system.failing = c.missing;
        RecordingMessageBoxes boxes;
        GLWindow window(system, 800, 600, 32, false, "Palovire Demo");
        ASSERT_TRUE(window.ready) << "fences are never required";
        EXPECT_EQ(window.fences, c.fenced);
        system.glCalls.clear();

        // A pass: the p-buffer's drawing, then the window's.
        window.makePbufferCurrent();
        window.makeWindowCurrent();
        // Switching back again with nothing drawn in between needs no fence.
        window.makeWindowCurrent();
        const Calls fenced = {"glFenceSync@shared", "glWaitSync@window", "glDeleteSync@window"};
        EXPECT_EQ(system.glCalls, c.fenced ? fenced : Calls{});
        EXPECT_EQ(system.current, "window");
    }
}
