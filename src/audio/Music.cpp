// Placeholder until the sound layer lands: every step fails quietly.
#include "audio/Music.h"

namespace Music {

platform::WindowHandle owner = nullptr;

void init(platform::WindowHandle window) {
    owner = window;
}
void openStream(const char*) {}
void playFrom(double) {}
std::uint32_t fetchSpectrum(float*) {
    return 0;
}

} // namespace Music
