#include "platform/DataPath.h"

#include <gtest/gtest.h>

TEST(DataPath, BackslashesBecomeSlashesOffWindows) {
    struct Case {
        const char* path;
        const char* posix;
    } cases[] = {
        {"Data\\happyhc.mp3", "Data/happyhc.mp3"},
        {"plain.png", "plain.png"},
        {"a\\b\\c", "a/b/c"},
        {"", ""},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(platform::nativePath(c.path), c.path); // Windows takes them as they are
#else
        EXPECT_EQ(platform::nativePath(c.path), c.posix);
#endif
    }
}
