// The quad of the logo and the cards: the band between the bars, y from 1.5
// to 8.5 over the whole width of the overlay space, the picture upright.
#pragma once

// Counter-clockwise from the top left, so that it survives culling.
void drawBandQuad();
