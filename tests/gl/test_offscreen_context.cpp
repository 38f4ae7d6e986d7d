/*
 * Checks that an offscreen context can be cleared to red and read back: pixel (10, 10) has red 255
 * and green 0.
 */
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <gtest/gtest.h>

TEST(OffscreenContext, ClearsAndReadsBack) {
    platform::OffscreenContext context(64, 64);
    ASSERT_TRUE(context.ok());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}
