#include "gl/GLWindow.h"

#include "FakeWindowSystem.h"
#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MessageIcon;
using platform::MessageKind;

namespace {

using Calls = std::vector<std::string>;

// Everything a successful full-screen construction does, in order.
const Calls fullscreenSteps = {"registerClass",  "currentDisplayMode", "changeDisplayMode",
                               "hideCursor",     "createWindow",       "choosePixelFormat",
                               "setPixelFormat", "createContext",      "makeCurrent",
                               "showWindow",     "makeCurrent"};

Calls stepsUpTo(const std::string& failing) {
    Calls steps;
    for (const std::string& step : fullscreenSteps) {
        steps.push_back(step);
        if (step == failing)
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
    EXPECT_EQ(system.calls,
              (Calls{"makeCurrent(none)", "deleteContext", "destroyWindow", "unregisterClass"}));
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
