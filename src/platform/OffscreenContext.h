// A hidden window with a current GL context, for programs that render but
// show nothing (tests, content tools). With SDL it works with any video
// driver, "offscreen" included, so no display is needed; on Windows it is a
// hidden window, whose GL under Wine still needs an X display.
#pragma once

namespace platform {

class OffscreenContext {
  public:
    // Makes a width x height GL context current; ok() tells whether it worked.
    OffscreenContext(int width = 256, int height = 256);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return context != nullptr; }
    // Presents the back buffer (needed by nothing that reads pixels back).
    void swap();

  private:
    void* window = nullptr;
    void* context = nullptr;
};

} // namespace platform
