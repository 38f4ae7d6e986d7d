// Records every message box instead of showing it; installed for the life of
// the object.
#pragma once

#include "platform/MessageBox.h"

#include <string>
#include <vector>

// One shown message box; text and caption are copied into strings, so the caller's buffers need
// not outlive it.
struct RecordedBox {
    platform::WindowHandle owner;
    std::string text;
    std::string caption;
    platform::MessageIcon icon;

    // Compares all four fields, so tests can compare recorded boxes directly with EXPECT_EQ.
    bool operator==(const RecordedBox& other) const {
        return owner == other.owner && text == other.text && caption == other.caption &&
               icon == other.icon;
    }
};

class RecordingMessageBoxes : public platform::MessageBoxSink {
  public:
    // The constructor installs this sink and the destructor sets the sink to null rather than
    // restoring an earlier one.
    RecordingMessageBoxes() { platform::setMessageBoxSink(this); }
    ~RecordingMessageBoxes() override { platform::setMessageBoxSink(nullptr); }

    void show(platform::WindowHandle owner, const char* text, const char* caption,
              platform::MessageIcon icon) override {
        boxes.push_back({owner, text, caption, icon});
    }

    std::vector<RecordedBox> boxes;
};
