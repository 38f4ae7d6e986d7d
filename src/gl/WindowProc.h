// The demo window's procedure: Escape and the window's destruction both end
// the run by queueing Quit; everything else gets the platform's default
// handling, which turns Close into destruction.
#pragma once

#include "platform/WindowSystem.h"

long windowProc(platform::WindowSystem& system, platform::WindowHandle window,
                const platform::WindowMessage& message);
