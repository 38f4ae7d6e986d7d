// The flat elements the passes draw over every pass's picture, in the
// window's overlay space (x and y from 0 to 10, origin bottom left).
//
// Everything lies at the same depth with depth testing on, so an element
// never draws where an earlier one of the pass already has: the inset,
// drawn first, covers the top bar where they meet.
#pragma once

class GLWindow;
class Texture;

// Makes the overlay space current: x and y from 0 to 10 over the whole
// target, origin at the bottom left, no model transform.
void setOverlaySpace();

// The reddish bars at the top (y 8.5 to 10) and bottom (0 to 1.5).
void drawLetterbox(Texture& top, Texture& bottom);

// The p-buffer's picture, upright, from x 8.25 to 9.75 and y 7.75 to 9.25
// (120 x 90 pixels on 800 x 600), inside a one-pixel white frame.
void drawInset(GLWindow& window);
