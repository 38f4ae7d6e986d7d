#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A person who takes a while to dismiss each box.
class SlowReader : public platform::MessageBoxSink {
  public:
    void show(platform::WindowHandle, const char*, const char*, platform::MessageIcon) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++shown;
    }
    int shown = 0;
};

} // namespace

// Start-up timings leave out the time boxes are up; that time is what a box
// took from its showing to its dismissal, however it was shown.
TEST(MessageBox, TheTimeBoxesAreUpIsAddedUp) {
    SlowReader reader;
    platform::setMessageBoxSink(&reader);
    const double before = platform::secondsInMessageBoxes();
    platform::showMessageBox(nullptr, "first", "Test", platform::MessageIcon::None);
    platform::showMessageBox(nullptr, "second", "Test", platform::MessageIcon::Exclamation);
    const double after = platform::secondsInMessageBoxes();
    platform::setMessageBoxSink(nullptr);
    EXPECT_EQ(reader.shown, 2);
    EXPECT_GE(after - before, 0.060);
}
