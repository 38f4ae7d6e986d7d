// Measures the flashes of a video frame by frame in fields: either the
// whole frame (as IRIS does), or every window the size of a 10° field of
// view, placed every `step` pixels over the frame (and flush with its right
// and bottom edges). Each frame costs one pass over its pixels (luminance,
// red value, change maps and their summed-area tables) and then O(1) per
// field, so that fine steps stay cheap.
#pragma once

#include "flash/FlashRules.h"
#include "flash/TransitionTracks.h"

#include <cstdint>
#include <vector>

struct FieldPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the fields of a width x height frame lie.
struct FieldLayout {
    int fieldWidth = 0, fieldHeight = 0; // 0: the whole frame
    int step = 1;
};

// The 10° field of the guidelines: 341 x 256 on a 1024 x 768 screen seen
// from a desk, scaled to the frame, times distance (2 = twice as far, so
// the field covers twice the width); step about 1/64 of the field.
FieldLayout tenDegreeLayout(int width, int height, double distance = 1.0);

// The worst field of one kind of flash at one frame: its result, then its count.
struct WorstField {
    FieldMoment moment;
    int field = 0;
};

struct FrameVerdict {
    WorstField luminance, red;
};

class FlashAnalyser {
  public:
    // fps: whole frames a second (at least 1); the frame is at least 1 x 1
    // and the layout's fields no larger than it (a larger field is cut to it).
    FlashAnalyser(int width, int height, int fps, FieldLayout layout, FlashRules rules = {});

    // rgb: width x height pixels of 3 bytes, rows top first. The first frame
    // only sets the fields' means (a Pass verdict).
    FrameVerdict addFrame(const std::uint8_t* rgb);

    int fieldCount() const { return int(places.size()); }
    const FieldPlace& place(int field) const { return places[field]; }
    int framesPerSecond() const { return fps; }
    // The whole-frame field's accumulated changes (for comparisons with IRIS).
    float luminanceAccumulated(int field) const { return luminance.accumulated(field); }
    float redAccumulated(int field) const { return red.accumulated(field); }
    // The last frame's mean values of a field.
    float luminanceMean(int field) const { return lastLuminanceMean[field]; }
    float redMean(int field) const { return lastRedMean[field]; }

  private:
    void measurePixels(const std::uint8_t* rgb);
    void stepFields(FrameVerdict& verdict);

    int width, height, fps;
    FlashRules rules;
    std::vector<FieldPlace> places;
    std::vector<int> areaNeeded;
    TransitionTracks luminance, red;
    std::vector<float> lastLuminance, lastRed;
    std::vector<float> lastLuminanceMean, lastRedMean;
    // Summed-area tables, (width + 1) x (height + 1), a zero row and column first.
    std::vector<double> luminanceSum, redSum;
    std::vector<std::int32_t> luminanceChanged, redChanged;
    bool firstFrame = true;
};
