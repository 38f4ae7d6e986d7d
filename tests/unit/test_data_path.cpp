#include "platform/DataPath.h"

#include <gtest/gtest.h>

TEST(DataPath, BackslashesBecomeSlashes) {
    EXPECT_EQ(platform::nativePath("Data\\happyhc.mp3"), "Data/happyhc.mp3");
    EXPECT_EQ(platform::nativePath("plain.png"), "plain.png");
    EXPECT_EQ(platform::nativePath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(platform::nativePath(""), "");
}
