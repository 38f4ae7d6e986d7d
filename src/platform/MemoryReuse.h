// How the process's heap treats large blocks.
//
// keepFreedMemory makes large blocks come from the heap instead of fresh
// mappings of their own, and keeps freed memory in the process instead of
// handing it back to the system. Where touching a page for the first time
// is costly (virtual machines that back memory lazily), that first touch is
// most of what a texture upload costs; with this, the start-up's uploads
// reuse pages the window's set-up has already touched. Call it first thing,
// before any thread starts. Does nothing where the C library has no such
// settings.
#pragma once

namespace platform {

void keepFreedMemory();

} // namespace platform
