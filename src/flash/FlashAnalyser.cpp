/*
 * Lays fields over the frame. Then, for each frame, one pass builds summed-area tables of
 * luminance, red value and changed-pixel counts, and each field reads its mean and its changed
 * area from four table entries and feeds them to one TransitionTracks per kind of flash. Frames
 * must come in order, because each pixel's change is measured against the previous frame's value
 * kept in lastLuminance and lastRed. A verdict keeps only the worst field of each kind.
 */
#include "flash/FlashAnalyser.h"

#include "flash/Luminance.h"

#include <algorithm>
#include <cmath>

namespace {

// Starts every step that still fit, then one more flush with the far edge. For example, extent
// 100, size 30, step 40 gives 0, 40 and then 70. layFields caps size to extent, so 0 is always
// present.
std::vector<int> starts(int extent, int size, int step) {
    std::vector<int> positions;
    for (int p = 0; p + size <= extent; p += step)
        positions.push_back(p);
    if (positions.back() + size < extent) // flush with the far edge too
        positions.push_back(extent - size);
    return positions;
}

std::vector<FieldPlace> layFields(int width, int height, FieldLayout layout) {
    // A size of 0 or less means the whole frame; a larger field is cut to the frame.
    int fw = layout.fieldWidth > 0 ? std::min(layout.fieldWidth, width) : width;
    int fh = layout.fieldHeight > 0 ? std::min(layout.fieldHeight, height) : height;
    int step = std::max(1, layout.step);
    std::vector<FieldPlace> places;
    for (int y : starts(height, fh, step))
        for (int x : starts(width, fw, step))
            places.push_back({x, y, fw, fh});
    return places;
}

// Entry (y, x) of a table holds the sum over rows above y and columns left of x, so these four
// corners give the sum over exactly the field's rows y to y + height - 1 and columns x to x +
// width - 1.
template <typename T> T boxSum(const std::vector<T>& table, int stride, const FieldPlace& f) {
    const T* top = &table[std::size_t(f.y) * stride + f.x];
    const T* bottom = &table[std::size_t(f.y + f.height) * stride + f.x];
    return bottom[f.width] - bottom[0] - top[f.width] + top[0];
}

// Keeps the worse of two fields: the result first, then the count.
void keepWorse(WorstField& worst, const FieldMoment& moment, int field) {
    // Strict comparisons: on a full tie the earlier field stays, so the lowest index wins.
    if (moment.result > worst.moment.result ||
        (moment.result == worst.moment.result && moment.transitions > worst.moment.transitions))
        worst = {moment, field};
}

} // namespace

FieldLayout tenDegreeLayout(int width, int height, double distance) {
    FieldLayout layout;
    // At 1920 x 1080 and distance 1: 1920 × 341 / 1024 = 639.4 gives 639 and 1080 × 256 / 768
    // gives 360; the step is 639 / 64 = 9.98, rounded to 10.
    layout.fieldWidth = std::max(1, int(std::lround(width * 341.0 / 1024.0 * distance)));
    layout.fieldHeight = std::max(1, int(std::lround(height * 256.0 / 768.0 * distance)));
    layout.step = std::max(1, int(std::lround(layout.fieldWidth / 64.0)));
    return layout;
}

FlashAnalyser::FlashAnalyser(int width, int height, int fps, FieldLayout layout, FlashRules rules)
    : width(width), height(height), fps(fps), rules(rules),
      places(layFields(width, height, layout)),
      luminance(int(places.size()), fps, rules.luminance, rules),
      red(int(places.size()), fps, rules.red, rules), lastLuminance(std::size_t(width) * height),
      lastRed(std::size_t(width) * height), lastLuminanceMean(places.size()),
      lastRedMean(places.size()), luminanceSum(std::size_t(width + 1) * (height + 1)),
      redSum(luminanceSum.size()), luminanceChanged(luminanceSum.size()),
      redChanged(luminanceSum.size()) {
    // For example, 639 × 360 × 0.25 = 57510 changed pixels are needed.
    for (const FieldPlace& f : places) // as IRIS: the share of the area, cut to whole pixels
        areaNeeded.push_back(int(float(f.width * f.height) * rules.areaShare));
}

void FlashAnalyser::measurePixels(const std::uint8_t* rgb) {
    const int stride = width + 1;
    const float lumFloor = rules.luminance.changeFloor, redFloor = rules.red.changeFloor;
    for (int y = 0; y < height; ++y) {
        double rowLum = 0, rowRed = 0;
        std::int32_t rowLumChanged = 0, rowRedChanged = 0;
        const std::uint8_t* p = rgb + std::size_t(y) * width * 3;
        float* lastL = &lastLuminance[std::size_t(y) * width];
        float* lastR = &lastRed[std::size_t(y) * width];
        // Table row y + 1 is filled from row y, starting at column 1; the zero row and column are
        // never written and stay zero from construction.
        std::size_t above = std::size_t(y) * stride + 1, here = above + stride;
        for (int x = 0; x < width; ++x, p += 3) {
            float l = relativeLuminance(p[0], p[1], p[2]);
            float r = saturatedRed(p[0], p[1], p[2]);
            // The comparison adds 1 or 0; with the default floors of 0, any change at all counts.
            rowLumChanged += std::fabs(l - lastL[x]) > lumFloor;
            rowRedChanged += std::fabs(r - lastR[x]) > redFloor;
            lastL[x] = l;
            lastR[x] = r;
            rowLum += l;
            rowRed += r;
            // A cell is the cell above plus this row's running sum up to x, which completes the
            // summed-area table in the same pass.
            luminanceSum[here + x] = luminanceSum[above + x] + rowLum;
            redSum[here + x] = redSum[above + x] + rowRed;
            luminanceChanged[here + x] = luminanceChanged[above + x] + rowLumChanged;
            redChanged[here + x] = redChanged[above + x] + rowRedChanged;
        }
    }
}

void FlashAnalyser::stepFields(FrameVerdict& verdict) {
    const int stride = width + 1;
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldPlace& f = places[i];
        double area = double(f.width) * f.height;
        float lumMean = float(boxSum(luminanceSum, stride, f) / area);
        float redMean = float(boxSum(redSum, stride, f) / area);
        // On the first frame the last values are still the zeros from construction, so no change
        // area is counted.
        bool lumArea = !firstFrame && boxSum(luminanceChanged, stride, f) >= areaNeeded[i];
        bool redArea = !firstFrame && boxSum(redChanged, stride, f) >= areaNeeded[i];
        keepWorse(verdict.luminance, luminance.step(i, lumMean, lumArea), i);
        keepWorse(verdict.red, red.step(i, redMean, redArea), i);
        // Kept for luminanceMean and redMean between frames.
        lastLuminanceMean[i] = lumMean;
        lastRedMean[i] = redMean;
    }
}

FrameVerdict FlashAnalyser::addFrame(const std::uint8_t* rgb) {
    measurePixels(rgb);
    luminance.beginFrame();
    red.beginFrame();
    FrameVerdict verdict;
    stepFields(verdict);
    firstFrame = false;
    return verdict;
}
