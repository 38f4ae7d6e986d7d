// The warm-up before the timeline draws into both targets and must leave no
// trace: every picture cleared and every piece of state as it found it, so
// that the first pass draws exactly what it would have drawn without it.
#include "run/WarmUp.h"

#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"

#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The state the demo's drawing touches, as numbers; names alongside for messages.
struct State {
    std::vector<double> values;
    std::vector<const char*> names;

    void add(const char* name, double value) {
        names.push_back(name);
        values.push_back(value);
    }
    void addVector(const char* name, GLenum query, int count) {
        double v[16] = {};
        glGetDoublev(query, v);
        for (int i = 0; i < count; ++i)
            add(name, v[i]);
    }
    void addEnabled(const char* name, GLenum capability) {
        add(name, glIsEnabled(capability) ? 1 : 0);
    }
};

State currentState() {
    State s;
    s.addVector("matrix mode", GL_MATRIX_MODE, 1);
    s.addVector("projection", GL_PROJECTION_MATRIX, 16);
    s.addVector("modelview", GL_MODELVIEW_MATRIX, 16);
    s.addVector("viewport", GL_VIEWPORT, 4);
    s.addVector("colour", GL_CURRENT_COLOR, 4);
    s.addVector("clear colour", GL_COLOR_CLEAR_VALUE, 4);
    s.addVector("texture bound", GL_TEXTURE_BINDING_2D, 1);
    s.addVector("blend source", GL_BLEND_SRC, 1);
    s.addVector("blend destination", GL_BLEND_DST, 1);
    s.addVector("depth function", GL_DEPTH_FUNC, 1);
    s.addVector("framebuffer", GL_FRAMEBUFFER_BINDING, 1);
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    s.add("texgen s mode", mode);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    s.add("texgen t mode", mode);
    const struct {
        const char* name;
        GLenum capability;
    } enables[] = {{"texturing", GL_TEXTURE_2D},
                   {"blending", GL_BLEND},
                   {"texgen s", GL_TEXTURE_GEN_S},
                   {"texgen t", GL_TEXTURE_GEN_T},
                   {"depth test", GL_DEPTH_TEST},
                   {"culling", GL_CULL_FACE},
                   {"normalize", GL_NORMALIZE},
                   {"lighting", GL_LIGHTING},
                   {"vertex array", GL_VERTEX_ARRAY},
                   {"normal array", GL_NORMAL_ARRAY},
                   {"texcoord array", GL_TEXTURE_COORD_ARRAY}};
    for (const auto& e : enables)
        s.addEnabled(e.name, e.capability);
    return s;
}

void expectSameState(const State& after, const State& before, const char* context) {
    ASSERT_EQ(after.values.size(), before.values.size());
    for (std::size_t i = 0; i < before.values.size(); ++i)
        EXPECT_EQ(after.values[i], before.values[i]) << context << ": " << before.names[i];
}

// Whether the colour and depth of the current target are as just cleared.
bool cleared(int width, int height) {
    std::vector<unsigned char> colour(std::size_t(width) * height * 4, 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    std::vector<float> depth(std::size_t(width) * height, 0.5f);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The window's target may have no alpha: it reads back as 255 there.
    bool colourClear = true;
    for (std::size_t i = 0; i < colour.size(); ++i)
        colourClear = colourClear && (colour[i] == 0 || (i % 4 == 3 && colour[i] == 255));
    return colourClear &&
           std::all_of(depth.begin(), depth.end(), [](float d) { return d == 1.0f; });
}

} // namespace

TEST(WarmUp, LeavesBothContextsAsFoundWithNothingDrawn) {
    RecordingMessageBoxes boxes;
    auto display = platform::createDisplay(platform::Video::Display);
    GLWindow window(*display, 800, 600, 32, false, "Palovire Demo");
    ASSERT_TRUE(window.isReady());
    // Somewhere other than the defaults, as the passes leave it.
    glColor3f(0.8f, 0.2f, 0.2f);
    glBlendFunc(GL_ONE, GL_ZERO);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    const State windowBefore = currentState();
    window.makePbufferCurrent();
    const State pbufferBefore = currentState();
    window.makeWindowCurrent();

    warmUpDrawing(window);

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSameState(currentState(), windowBefore, "window"); // and current again
    EXPECT_TRUE(cleared(800, 600)) << "the window's back buffer";
    window.makePbufferCurrent();
    expectSameState(currentState(), pbufferBefore, "p-buffer");
    EXPECT_TRUE(cleared(256, 256)) << "the p-buffer";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window.makeWindowCurrent();
    EXPECT_TRUE(boxes.boxes.empty());
}
