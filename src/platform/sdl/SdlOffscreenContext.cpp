// A GL context on a hidden SDL window, for tests and tools.
//
// PLATFORM
//   Linux; with SDL's "offscreen" video driver (EGL, Mesa) no display is
//   needed, with X11 the window is hidden.
//
// LIMITATIONS
//   Starts and stops SDL's video subsystem with the object: not for use
//   beside a window system that holds it.
//
// DEPENDENCIES
//   SDL2 (video, GL), Mesa's EGL for the offscreen driver.
#include "platform/OffscreenContext.h"

#include <SDL2/SDL.h>
#include <cstdio>

namespace platform {

OffscreenContext::OffscreenContext(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "OffscreenContext: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* sdlWindow =
        SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdlWindow) {
        std::fprintf(stderr, "OffscreenContext: %s\n", SDL_GetError());
        return;
    }
    window = sdlWindow;
    context = SDL_GL_CreateContext(sdlWindow);
    if (!context)
        std::fprintf(stderr, "OffscreenContext: %s\n", SDL_GetError());
}

OffscreenContext::~OffscreenContext() {
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenContext::swap() {
    if (window)
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
}

} // namespace platform
