#include "assets/Texture.h"

#include <gtest/gtest.h>

TEST(TextureRouting, ExtensionAfterTheFirstDotPicksTheLoader) {
    struct Case {
        const char* path;
        bool png;
    };
    const Case cases[] = {
        {"Data\\top.png", true},
        {"Data\\TOP.PNG", true},
        {"Data\\Logo.Png", true},
        {"Data\\twirl.jpg", false},
        {"Data\\green.jpeg", false},
        {"Data\\top.pngx", false},
        {"Data\\top.png.jpg", false},
        {"Data\\top.jpg.png", false}, // the extension is "jpg.png"
        {"Data.old\\top.png", false}, // the first '.' is in the directory name
        {"./Data/top.png", false},
        {"Data\\top.", false},
        {"Data\\top", false}, // no '.' at all: nothing is read past the end
        {"", false},
        {".png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture::usesPngLoader(c.path), c.png) << c.path;
}
