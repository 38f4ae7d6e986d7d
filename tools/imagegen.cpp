// imagegen: draws the demo's pictures into a folder.
//
//   imagegen DIR
//
// writes DIR/green.jpg, wierd.jpg, twirl.jpg (sphere maps, 512 x 512 RGB),
// top.png, bottom.png (letterbox bars, 512 x 128 with alpha), Logo.png,
// Logo2.png, Greetz.png and Creds.png (1024 x 512 with alpha, stretched by
// the demo over the 800 x 420 band between the bars).
//
// Everything is computed here: the sphere maps from small environments seen
// in a mirrored ball, the text from a stroke font defined below and drawn
// with analytic anti-aliasing (coverage from the distance to each stroke).
// Pictures load top row first, which is texture row t = 0.
#include "assets/ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb mix(Rgb a, Rgb b, double t) {
    return a * (1 - t) + b * t;
}

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}
double smooth(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

unsigned char byte(double x) {
    return static_cast<unsigned char>(std::lround(clamp01(x) * 255));
}

// ---------------------------------------------------------------- canvas

// Premultiplied RGBA in floats; pixels top row first.
struct Canvas {
    int width, height;
    std::vector<double> px; // r, g, b, a per pixel, premultiplied

    Canvas(int w, int h) : width(w), height(h), px(4 * static_cast<std::size_t>(w) * h, 0.0) {}

    // Paints colour with coverage alpha over what is there.
    void over(int x, int y, Rgb c, double alpha) {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0)
            return;
        double* p = &px[4 * (static_cast<std::size_t>(y) * width + x)];
        alpha = clamp01(alpha);
        p[0] = c.r * alpha + p[0] * (1 - alpha);
        p[1] = c.g * alpha + p[1] * (1 - alpha);
        p[2] = c.b * alpha + p[2] * (1 - alpha);
        p[3] = alpha + p[3] * (1 - alpha);
    }

    // Straight-alpha bytes for the PNG writer.
    std::vector<unsigned char> rgba() const {
        std::vector<unsigned char> out(px.size());
        for (std::size_t i = 0; i < px.size(); i += 4) {
            double a = px[i + 3];
            for (int k = 0; k < 3; ++k)
                out[i + k] = byte(a > 0 ? px[i + k] / a : 0);
            out[i + 3] = byte(a);
        }
        return out;
    }
};

// ---------------------------------------------------------------- stroke font

// Capitals, digits and a little punctuation on a grid 4 wide (some narrower
// or wider) and 6 high, baseline at y = 0, y upwards. Each stroke is a
// polyline; a stroke of one point is a dot. Corners are cut at 45 degrees.
struct Glyph {
    char c;
    double width;
    std::vector<std::vector<double>> strokes;
};

const std::vector<Glyph>& font() {
    static const std::vector<Glyph> glyphs = {
        {'A', 4, {{0, 0, 0, 5, 1, 6, 3, 6, 4, 5, 4, 0}, {0, 3, 4, 3}}},
        {'B', 4, {{0, 3, 3, 3, 4, 4, 4, 5, 3, 6, 0, 6, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3}}},
        {'C', 4, {{4, 6, 1, 6, 0, 5, 0, 1, 1, 0, 4, 0}}},
        {'D', 4, {{0, 0, 0, 6, 3, 6, 4, 5, 4, 1, 3, 0, 0, 0}}},
        {'E', 4, {{4, 6, 0, 6, 0, 0, 4, 0}, {0, 3, 3, 3}}},
        {'F', 4, {{4, 6, 0, 6, 0, 0}, {0, 3, 3, 3}}},
        {'G', 4, {{4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0, 3, 0, 4, 1, 4, 3, 2, 3}}},
        {'H', 4, {{0, 0, 0, 6}, {4, 0, 4, 6}, {0, 3, 4, 3}}},
        {'I', 2, {{1, 0, 1, 6}, {0, 6, 2, 6}, {0, 0, 2, 0}}},
        {'J', 4, {{4, 6, 4, 1, 3, 0, 1, 0, 0, 1}}},
        {'K', 4, {{0, 0, 0, 6}, {4, 6, 1, 3, 0, 3}, {1, 3, 4, 0}}},
        {'L', 4, {{0, 6, 0, 0, 4, 0}}},
        {'M', 5, {{0, 0, 0, 6, 2.5, 3, 5, 6, 5, 0}}},
        {'N', 4, {{0, 0, 0, 6, 4, 0, 4, 6}}},
        {'O', 4, {{1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 1, 3, 0, 1, 0}}},
        {'P', 4, {{0, 0, 0, 6, 3, 6, 4, 5, 4, 4, 3, 3, 0, 3}}},
        {'Q', 4, {{1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 1, 3, 0, 1, 0}, {2.5, 1.5, 4, 0}}},
        {'R', 4, {{0, 0, 0, 6, 3, 6, 4, 5, 4, 4, 3, 3, 0, 3}, {2, 3, 4, 0}}},
        {'S', 4, {{4, 5, 3, 6, 1, 6, 0, 5, 0, 4, 1, 3, 3, 3, 4, 2, 4, 1, 3, 0, 1, 0, 0, 1}}},
        {'T', 4, {{0, 6, 4, 6}, {2, 6, 2, 0}}},
        {'U', 4, {{0, 6, 0, 1, 1, 0, 3, 0, 4, 1, 4, 6}}},
        {'V', 4, {{0, 6, 0, 3, 2, 0, 4, 3, 4, 6}}},
        {'W', 5, {{0, 6, 0, 0, 2.5, 3, 5, 0, 5, 6}}},
        {'X', 4, {{0, 6, 4, 0}, {0, 0, 4, 6}}},
        {'Y', 4, {{0, 6, 2, 3, 4, 6}, {2, 3, 2, 0}}},
        {'Z', 4, {{0, 6, 4, 6, 0, 0, 4, 0}}},
        {'0', 4, {{1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 1, 3, 0, 1, 0}, {1, 1.5, 3, 4.5}}},
        {'1', 3, {{0, 5, 1.5, 6, 1.5, 0}, {0, 0, 3, 0}}},
        {'2', 4, {{0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 0, 0, 4, 0}}},
        {'3',
         4,
         {{0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3, 4, 2, 4, 1, 3, 0, 1, 0, 0, 1}, {1, 3, 3, 3}}},
        {'4', 4, {{3, 0, 3, 6, 0, 2, 4, 2}}},
        {'5', 4, {{4, 6, 0, 6, 0, 3, 3, 3, 4, 2, 4, 1, 3, 0, 0, 0}}},
        {'6', 4, {{3, 6, 1, 6, 0, 5, 0, 1, 1, 0, 3, 0, 4, 1, 4, 2, 3, 3, 0, 3}}},
        {'7', 4, {{0, 6, 4, 6, 1, 0}}},
        {'8', 4, {{1, 3, 0, 4, 0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3,
                   1, 3, 0, 2, 0, 1, 1, 0, 3, 0, 4, 1, 4, 2, 3, 3}}},
        {'9', 4, {{4, 3, 1, 3, 0, 4, 0, 5, 1, 6, 3, 6, 4, 5, 4, 1, 3, 0, 1, 0}}},
        {'.', 0, {{0, 0}}},
        {',', 1, {{1, 0.5, 0, -1}}},
        {'!', 0, {{0, 6, 0, 2}, {0, 0}}},
        {'?', 4, {{0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 2, 2.5, 2, 2}, {2, 0}}},
        {'\'', 0, {{0, 6, 0, 4.5}}},
        {'-', 3, {{0, 3, 3, 3}}},
        {':', 0, {{0, 4}, {0, 1}}},
        {'/', 3, {{0, 0, 3, 6}}},
        {'+', 4, {{0, 3, 4, 3}, {2, 1, 2, 5}}},
        {'*', 4, {{2, 1, 2, 5}, {0.3, 2, 3.7, 4}, {0.3, 4, 3.7, 2}}},
        {' ', 2, {}},
    };
    return glyphs;
}

const Glyph* glyphFor(char c) {
    for (const Glyph& g : font())
        if (g.c == c)
            return &g;
    return nullptr;
}

// Text set in the font: its strokes as pixel-space segments.
struct Segment {
    double ax, ay, bx, by;
};

struct TextStyle {
    double unitX, unitY;  // pixels per font unit
    double spacing = 1.4; // font units between glyphs
};

double textWidth(const std::string& text, const TextStyle& style) {
    double units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphFor(text[i]);
        units += (g ? g->width : 2) + (i + 1 < text.size() ? style.spacing : 0);
    }
    return units * style.unitX;
}

// Segments of text whose left end is at x and whose baseline is at y.
void layout(std::vector<Segment>& out, const std::string& text, double x, double y,
            const TextStyle& style) {
    for (char c : text) {
        const Glyph* g = glyphFor(c);
        if (!g) {
            x += (2 + style.spacing) * style.unitX;
            continue;
        }
        for (const std::vector<double>& stroke : g->strokes) {
            auto px = [&](std::size_t k) { return x + stroke[k] * style.unitX; };
            auto py = [&](std::size_t k) { return y - stroke[k + 1] * style.unitY; };
            if (stroke.size() == 2)
                out.push_back({px(0), py(0), px(0), py(0)});
            for (std::size_t k = 0; k + 3 < stroke.size(); k += 2)
                out.push_back({px(k), py(k), px(k + 2), py(k + 2)});
        }
        x += (g->width + style.spacing) * style.unitX;
    }
}

void layoutCentred(std::vector<Segment>& out, const std::string& text, double centreX, double y,
                   const TextStyle& style) {
    layout(out, text, centreX - textWidth(text, style) / 2, y, style);
}

// Distance from every pixel to the nearest segment, up to reach pixels.
std::vector<double> distanceField(int width, int height, const std::vector<Segment>& segments,
                                  double reach) {
    std::vector<double> field(static_cast<std::size_t>(width) * height, reach);
    for (const Segment& s : segments) {
        int x0 = std::max(0, static_cast<int>(std::floor(std::min(s.ax, s.bx) - reach)));
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max(s.ax, s.bx) + reach)));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min(s.ay, s.by) - reach)));
        int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max(s.ay, s.by) + reach)));
        double dx = s.bx - s.ax, dy = s.by - s.ay, len2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double px = x + 0.5 - s.ax, py = y + 0.5 - s.ay;
                double t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0;
                double ex = px - t * dx, ey = py - t * dy;
                double d = std::sqrt(ex * ex + ey * ey);
                double& cell = field[static_cast<std::size_t>(y) * width + x];
                cell = std::min(cell, d);
            }
        }
    }
    return field;
}

// Coverage of a pixel by a stroke of the given half width, anti-aliased.
double cover(double distance, double halfWidth) {
    return clamp01(halfWidth + 0.5 - distance);
}

// ---------------------------------------------------------------- chrome lettering

struct Chrome {
    Rgb top, horizonHigh, horizonLow, bottom; // the fill, top to bottom
    Rgb outline, glow;
    double glowAlpha, glowRadius;
};

// Lettering with a drop shadow, a soft glow, a dark outline and a mirrored
// chrome fill whose horizon lies just below the middle of the letters.
void chromeText(Canvas& canvas, const std::vector<Segment>& segments, double top, double bottom,
                double halfWidth, double outline, const Chrome& look) {
    double reach = halfWidth + outline + look.glowRadius * 3;
    std::vector<double> d = distanceField(canvas.width, canvas.height, segments, reach);
    std::vector<Segment> shadowSegments = segments;
    double shift = halfWidth * 0.6;
    for (Segment& s : shadowSegments) {
        s.ax += shift;
        s.bx += shift;
        s.ay += shift * 1.2;
        s.by += shift * 1.2;
    }
    std::vector<double> shadow =
        distanceField(canvas.width, canvas.height, shadowSegments, halfWidth + outline + 12);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * canvas.width + x;
            double glow =
                look.glowAlpha * std::exp(-std::max(0.0, d[i] - halfWidth) / look.glowRadius);
            canvas.over(x, y, look.glow, d[i] < reach ? glow : 0);
            double soft = 1 - smooth(0, 12, shadow[i] - halfWidth - outline);
            canvas.over(x, y, {0, 0, 0}, 0.55 * soft);
            canvas.over(x, y, look.outline, cover(d[i], halfWidth + outline));
            double v = clamp01((y + 0.5 - top) / (bottom - top));
            const double horizon = 0.56;
            Rgb fill = v < horizon ? mix(look.top, look.horizonHigh, std::pow(v / horizon, 1.6))
                                   : mix(look.horizonLow, look.bottom,
                                         std::pow((v - horizon) / (1 - horizon), 0.8));
            // Brighter toward the edges of each stroke, like a bevel.
            double rim = smooth(0.2, 0.9, d[i] / halfWidth) * 0.25;
            canvas.over(x, y, fill + Rgb{rim, rim, rim}, cover(d[i], halfWidth));
        }
    }
}

// Plain lettering with a soft coloured halo.
void glowText(Canvas& canvas, const std::vector<Segment>& segments, double halfWidth, Rgb colour,
              Rgb halo, double haloAlpha) {
    double reach = halfWidth + 10;
    std::vector<double> d = distanceField(canvas.width, canvas.height, segments, reach);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            double di = d[static_cast<std::size_t>(y) * canvas.width + x];
            if (di >= reach)
                continue;
            canvas.over(x, y, halo, haloAlpha * std::exp(-std::max(0.0, di - halfWidth) / 3.5));
            canvas.over(x, y, {0.05, 0.02, 0.1}, cover(di, halfWidth + 1.5));
            canvas.over(x, y, colour, cover(di, halfWidth));
        }
    }
}

// A four-pointed sparkle.
void sparkle(Canvas& canvas, double cx, double cy, double size, Rgb colour) {
    int r = static_cast<int>(size) + 2;
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y) {
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            double dx = std::fabs(x + 0.5 - cx) / size, dy = std::fabs(y + 0.5 - cy) / size;
            double star = std::max(0.0, 1 - std::sqrt(dx) - std::sqrt(dy));
            double core = std::exp(-(dx * dx + dy * dy) * 30);
            canvas.over(x, y, colour, clamp01(star * 2.2 + core));
        }
    }
}

// A horizontal line that fades out at both ends.
void fadingLine(Canvas& canvas, double x0, double x1, double y, double halfHeight, Rgb a, Rgb b) {
    for (int py = static_cast<int>(y - halfHeight - 2); py <= static_cast<int>(y + halfHeight + 2);
         ++py) {
        for (int px = static_cast<int>(x0); px <= static_cast<int>(x1); ++px) {
            double u = (px + 0.5 - x0) / (x1 - x0);
            double ends = smooth(0, 0.25, u) * smooth(0, 0.25, 1 - u);
            canvas.over(px, py, mix(a, b, u), ends * cover(std::fabs(py + 0.5 - y), halfHeight));
        }
    }
}

// ---------------------------------------------------------------- the logo

const Chrome coolChrome = {{1.0, 1.0, 1.0},
                           {0.35, 0.75, 1.0},
                           {0.10, 0.05, 0.35},
                           {1.0, 0.65, 0.9},
                           {0.03, 0.02, 0.12},
                           {0.2, 0.6, 1.0},
                           0.55,
                           9};
const Chrome hotChrome = {{1.0, 1.0, 0.8},
                          {1.0, 0.85, 0.1},
                          {0.85, 0.1, 0.35},
                          {1.0, 0.55, 0.2},
                          {1.0, 1.0, 1.0},
                          {1.0, 0.2, 0.7},
                          0.85,
                          16};

// The demo's name, big, over "DEMO" between two fading lines. The beat
// version swaps the cold chrome for a hot one, draws a white outline and a
// burst of rays behind, and sets the name a little larger.
Canvas logo(bool beat) {
    Canvas c(1024, 512);
    const double cx = 512, baseline = 300;
    double grow = beat ? 1.07 : 1.0;
    TextStyle big{22 * grow, 30 * grow};
    if (beat) {
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                double dx = (x + 0.5 - cx) / 1.4, dy = y + 0.5 - 210;
                double angle = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
                double ray = smooth(0.55, 0.95, 0.5 + 0.5 * std::cos(angle * 16));
                double fade = std::exp(-r / 330) * smooth(20, 90, r);
                c.over(x, y, mix(Rgb{1, 0.3, 0.6}, Rgb{1, 0.9, 0.3}, std::exp(-r / 150)),
                       0.7 * ray * fade);
            }
        }
    }
    std::vector<Segment> name;
    layoutCentred(name, "PALOVIRE", cx, baseline, big);
    chromeText(c, name, baseline - 6 * big.unitY - 12, baseline + 12, 11 * grow, 5,
               beat ? hotChrome : coolChrome);
    Rgb lineA = beat ? Rgb{1, 1, 0.6} : Rgb{0.3, 0.8, 1};
    Rgb lineB = beat ? Rgb{1, 0.3, 0.7} : Rgb{1, 0.4, 0.85};
    fadingLine(c, 150, 874, 352, 2.2, lineA, lineB);
    fadingLine(c, 150, 874, 432, 2.2, lineB, lineA);
    std::vector<Segment> sub;
    TextStyle small{9, 8.5, 3.2};
    layoutCentred(sub, "DEMO", cx, 417, small);
    glowText(c, sub, 3.2, beat ? Rgb{1, 1, 0.85} : Rgb{0.9, 0.97, 1},
             beat ? Rgb{1, 0.3, 0.7} : Rgb{0.3, 0.6, 1}, 0.7);
    const double stars[][3] = {{112, 148, 34}, {910, 112, 44}, {868, 306, 26}, {176, 322, 22}};
    for (const auto& s : stars)
        sparkle(c, s[0], s[1], s[2] * (beat ? 1.5 : 1), beat ? Rgb{1, 1, 0.8} : Rgb{0.85, 0.95, 1});
    return c;
}

// ---------------------------------------------------------------- the cards

// A rounded, translucent panel with a neon border.
void panel(Canvas& c) {
    const double x0 = 28, y0 = 20, x1 = c.width - 28, y1 = c.height - 20, radius = 36;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double qx = std::max({x0 + radius - px, px - (x1 - radius), 0.0});
            double qy = std::max({y0 + radius - py, py - (y1 - radius), 0.0});
            double outside = std::sqrt(qx * qx + qy * qy) - radius; // < 0 inside
            double v = (py - y0) / (y1 - y0);
            Rgb fill = mix(Rgb{0.16, 0.04, 0.30}, Rgb{0.02, 0.06, 0.20}, v);
            c.over(x, y, {1.0, 0.25, 0.75}, 0.6 * std::exp(-std::fabs(outside) / 5));
            c.over(x, y, fill, 0.86 * clamp01(-outside - 3));
            c.over(x, y, {1.0, 0.6, 0.9}, cover(std::fabs(outside + 3), 1.6));
        }
    }
}

const Chrome titleChrome = {{1.0, 1.0, 1.0},
                            {1.0, 0.75, 0.35},
                            {0.55, 0.08, 0.45},
                            {1.0, 0.6, 0.85},
                            {0.06, 0.01, 0.10},
                            {1.0, 0.3, 0.7},
                            0.5,
                            7};

Canvas greetings() {
    Canvas c(1024, 512);
    panel(c);
    TextStyle title{13, 15};
    std::vector<Segment> head;
    layoutCentred(head, "GREETINGS", 512, 136, title);
    chromeText(c, head, 136 - 90 - 6, 136 + 6, 6.5, 3, titleChrome);
    const char* lines[] = {"TO EVERY DEMOSCENER,", "CODER, MUSICIAN AND ARTIST,",
                           "TO ALL WHO HOST THE PARTIES", "AND ALL WHO STILL MAKE THINGS",
                           "JUST FOR THE JOY OF IT!"};
    TextStyle body{5.4, 6.4};
    std::vector<Segment> text;
    for (int i = 0; i < 5; ++i)
        layoutCentred(text, lines[i], 512, 212 + i * 60, body);
    glowText(c, text, 2.6, {1, 1, 1}, {0.3, 0.8, 1}, 0.6);
    sparkle(c, 200, 92, 16, {1, 0.9, 1});
    sparkle(c, 835, 110, 12, {1, 0.9, 1});
    return c;
}

Canvas credits() {
    Canvas c(1024, 512);
    panel(c);
    TextStyle title{13, 15};
    std::vector<Segment> head;
    layoutCentred(head, "CREDITS", 512, 136, title);
    chromeText(c, head, 136 - 90 - 6, 136 + 6, 6.5, 3, titleChrome);
    const char* roles[][2] = {{"CODE", "THE PALOVIRE TEAM"},
                              {"MUSIC", "OUR OWN SYNTHESIZER"},
                              {"GRAPHICS", "OUR OWN IMAGE TOOLS"},
                              {"MESHES", "PURE GEOMETRY"}};
    TextStyle body{5.4, 6.4};
    const double gap = 40;
    double leftWidth = 0, rightWidth = 0;
    for (const auto& role : roles) {
        leftWidth = std::max(leftWidth, textWidth(role[0], body));
        rightWidth = std::max(rightWidth, textWidth(role[1], body));
    }
    const double column = 512 - (leftWidth + gap + rightWidth) / 2 + leftWidth;
    std::vector<Segment> left, right;
    for (int i = 0; i < 4; ++i) {
        double y = 214 + i * 56;
        layout(left, roles[i][0], column - textWidth(roles[i][0], body), y, body);
        layout(right, roles[i][1], column + gap, y, body);
    }
    glowText(c, left, 2.6, {1, 0.55, 0.85}, {1, 0.2, 0.6}, 0.5);
    glowText(c, right, 2.6, {1, 1, 1}, {0.3, 0.8, 1}, 0.6);
    std::vector<Segment> footer;
    layoutCentred(footer, "ALL MADE WITH OUR OWN TOOLS", 512, 458, {4.2, 5.0});
    glowText(c, footer, 2.0, {1, 0.9, 0.5}, {1, 0.5, 0.2}, 0.5);
    sparkle(c, 250, 92, 14, {1, 0.9, 1});
    sparkle(c, 790, 104, 18, {1, 0.9, 1});
    return c;
}

// ---------------------------------------------------------------- the bars

// A letterbox bar, drawn grey so that the demo's colour (0.8, 0.2, 0.2)
// tints it. inner and outer are the rows of its edge toward the picture and
// toward the window's edge; the rows beyond repeat the outer edge, since the
// texture wraps.
Canvas bar(double inner, double outer) {
    Canvas c(512, 128);
    const double depth = std::fabs(outer - inner);
    for (int y = 0; y < c.height; ++y) {
        // Distance from the inner edge into the bar. Rows just past the inner
        // edge copy it (the filter blends one in); rows farther copy the outer edge.
        double p = (y + 0.5 - inner) * (outer > inner ? 1 : -1);
        if (p < 0)
            p = p > -2 ? 0.5 : depth - 0.5;
        double v = 1 - p / depth; // 1 at the picture, 0 at the window's edge
        for (int x = 0; x < c.width; ++x) {
            double grey = 0.38 + 0.42 * std::pow(v, 1.5);
            double stripe = 0.5 + 0.5 * std::sin((x + 0.5 + p) * 2 * pi / 32);
            grey += 0.07 * smooth(0.6, 0.9, stripe) * (1 - v);
            double alpha = 0.92;
            // A dark line at the inner edge, a bright one just inside it and
            // a fine highlight near the window's edge.
            const double lines[][3] = {{1.5, 1.2, 0.12}, {7.5, 1.8, 1.0}, {depth - 4, 0.8, 0.75}};
            for (const auto& line : lines) {
                double k = cover(std::fabs(p - line[0]), line[1]);
                grey = grey * (1 - k) + line[2] * k;
                alpha = alpha * (1 - k) + k;
            }
            c.over(x, y, {grey, grey, grey}, alpha);
        }
    }
    return c;
}

// ---------------------------------------------------------------- sphere maps

// The picture a mirrored ball shows, as OpenGL's sphere-map generation reads
// it: texel (s, t) is the normal (2s - 1, 2t - 1, nz) seen from +Z, which
// reflects the direction r below; r.y > 0 is up, r.z > 0 toward the viewer.
template <class Environment> std::vector<unsigned char> sphereMap(int size, Environment env) {
    std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(size) * size);
    const int samples = 3;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    double a = 2 * (x + (sx + 0.5) / samples) / size - 1;
                    double b = 2 * (y + (sy + 0.5) / samples) / size - 1;
                    double len = std::sqrt(a * a + b * b);
                    if (len > 0.999) {
                        a *= 0.999 / len;
                        b *= 0.999 / len;
                    }
                    double nz = std::sqrt(1 - a * a - b * b);
                    sum = sum + env(2 * nz * a, 2 * nz * b, 2 * nz * nz - 1);
                }
            }
            sum = sum * (1.0 / (samples * samples));
            unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * size + x)];
            p[0] = byte(sum.r);
            p[1] = byte(sum.g);
            p[2] = byte(sum.b);
        }
    }
    return rgb;
}

Rgb sun(double rx, double ry, double rz, double sx, double sy, double sz, Rgb colour,
        double sharp) {
    double len = std::sqrt(sx * sx + sy * sy + sz * sz);
    double d = std::max(0.0, (rx * sx + ry * sy + rz * sz) / len);
    return colour * (std::pow(d, sharp) * 1.6 + std::pow(d, sharp / 25) * 0.35);
}

// Emerald: a lime sky over a checkered floor, light pillars round the horizon.
Rgb green(double rx, double ry, double rz) {
    Rgb c;
    double azimuth = std::atan2(rx, rz);
    double pillars = std::pow(0.5 + 0.5 * std::cos(azimuth * 6), 24) * std::exp(-std::fabs(ry) * 3);
    if (ry > 0) {
        c = mix(Rgb{0.85, 1.0, 0.55}, Rgb{0.0, 0.22, 0.12}, std::pow(ry, 0.55));
        double bands = 0.5 + 0.5 * std::sin(ry * 40 + std::sin(azimuth * 3) * 2);
        c = c + Rgb{0.05, 0.1, 0.05} * (bands * (1 - ry));
    } else {
        double k = -1 / std::min(-1e-3, ry);
        double fx = rx * k, fz = rz * k;
        bool check =
            (static_cast<int>(std::floor(fx * 1.5)) + static_cast<int>(std::floor(fz * 1.5))) % 2 ==
            0;
        double gx = std::fabs(fx * 1.5 - std::round(fx * 1.5)),
               gz = std::fabs(fz * 1.5 - std::round(fz * 1.5));
        double grid = std::exp(-std::min(gx, gz) * 30);
        Rgb floor = check ? Rgb{0.05, 0.35, 0.12} : Rgb{0.0, 0.08, 0.04};
        floor = floor + Rgb{0.5, 1.0, 0.4} * (grid * 0.8);
        double fog = 1 - std::exp(-k * 0.12);
        c = mix(floor, Rgb{0.75, 0.95, 0.5}, fog);
    }
    c = c + Rgb{0.7, 1.0, 0.7} * pillars;
    c = c + sun(rx, ry, rz, 0.45, 0.6, 0.65, {1.0, 1.0, 0.85}, 600);
    c = c + sun(rx, ry, rz, -0.7, 0.25, -0.3, {0.6, 1.0, 0.8}, 300) * 0.6;
    return c;
}

// Weird: a plasma of candy colours, busiest in the middle where the flat
// disc's reflection falls.
Rgb wierd(double rx, double ry, double rz) {
    double v = std::sin(rx * 9 + std::sin(ry * 5) * 2) + std::sin(ry * 11 - rz * 4) +
               std::sin((rx + rz) * 7 + std::cos(ry * 6)) +
               std::sin(std::sqrt(rx * rx + ry * ry) * 26 - rz * 6);
    double t = v * 0.18 + 0.5;
    Rgb c{0.5 + 0.5 * std::cos(2 * pi * (t + 0.0)), 0.5 + 0.5 * std::cos(2 * pi * (t + 0.33)),
          0.5 + 0.5 * std::cos(2 * pi * (t + 0.67))};
    double rings = std::pow(0.5 + 0.5 * std::cos(rx * 14 + std::sin(ry * 9) * 1.5 + rz * 5), 8);
    c = mix(c, Rgb{1, 1, 1}, rings * 0.35);
    c = c + sun(rx, ry, rz, 0.3, 0.5, 0.8, {1, 0.9, 1}, 400);
    return c * 0.95;
}

// Twirl: a synthwave sunset, a striped sun on the horizon and a neon grid.
Rgb twirl(double rx, double ry, double rz) {
    Rgb c;
    if (ry > -0.02) {
        double h = std::max(0.0, ry);
        c = mix(Rgb{1.0, 0.75, 0.3}, Rgb{0.85, 0.2, 0.55}, smooth(0, 0.35, h));
        c = mix(c, Rgb{0.18, 0.05, 0.35}, smooth(0.3, 1.0, h));
        // The sun, behind the viewer's left shoulder so the rings catch it.
        double sx = rx - (-0.35), sy = ry - 0.18, sz = rz - 0.55;
        double d = std::sqrt(sx * sx + sy * sy + sz * sz);
        double stripes = std::sin(ry * 90) > -0.2 || ry > 0.22 ? 1.0 : 0.0;
        c = mix(c, mix(Rgb{1, 1, 0.6}, Rgb{1, 0.35, 0.55}, smooth(0.05, 0.45, 0.3 - ry)),
                (1 - smooth(0.36, 0.38, d)) * stripes);
        c = c + Rgb{1, 0.6, 0.3} * (0.5 * std::exp(-d * 4));
    } else {
        double k = -1 / ry;
        double fx = rx * k, fz = rz * k;
        double gx = std::fabs(fx - std::round(fx)), gz = std::fabs(fz - std::round(fz));
        double grid = std::exp(-std::min(gx, gz) * 18 / std::max(1.0, k * 0.2));
        Rgb floor = mix(Rgb{0.12, 0.02, 0.22}, Rgb{0.05, 0.0, 0.1}, std::exp(-k * 0.2));
        floor = floor + Rgb{1.0, 0.25, 0.85} * grid;
        c = mix(floor, Rgb{1.0, 0.5, 0.45}, 1 - std::exp(-k * 0.05));
    }
    return c + sun(rx, ry, rz, 0.5, 0.7, 0.5, {1, 1, 1}, 900);
}

// ---------------------------------------------------------------- files

bool savePng(const std::string& path, const Canvas& c) {
    std::vector<unsigned char> pixels = c.rgba();
    return assets::writePng(path.c_str(), c.width, c.height, 4, pixels.data(), {8, false, 9});
}

bool saveJpeg(const std::string& path, int size, const std::vector<unsigned char>& rgb) {
    return assets::writeJpeg(path.c_str(), size, size, 3, rgb.data(), 92);
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: imagegen DIR   (writes the demo's nine pictures into DIR)\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // No options but --help: a word starting with '-' is a mistyped option, not a folder.
    if (argc != 2 || argv[1][0] == '-') {
        if (argc == 2)
            std::fprintf(stderr, "imagegen: unknown option '%s'\n", argv[1]);
        std::fputs(usage, stderr);
        return 2;
    }
    std::string dir = argv[1];
    const int mapSize = 512;
    // top.png: row 0 at the window's top edge, the picture side at t = 0.95.
    // bottom.png: the picture side at t = 0.05, the window's bottom at t = 0.95.
    bool ok = saveJpeg(dir + "/green.jpg", mapSize, sphereMap(mapSize, green)) &&
              saveJpeg(dir + "/wierd.jpg", mapSize, sphereMap(mapSize, wierd)) &&
              saveJpeg(dir + "/twirl.jpg", mapSize, sphereMap(mapSize, twirl)) &&
              savePng(dir + "/top.png", bar(0.95 * 128, 0)) &&
              savePng(dir + "/bottom.png", bar(0.05 * 128, 0.95 * 128)) &&
              savePng(dir + "/Logo.png", logo(false)) && savePng(dir + "/Logo2.png", logo(true)) &&
              savePng(dir + "/Greetz.png", greetings()) && savePng(dir + "/Creds.png", credits());
    if (!ok) {
        std::fprintf(stderr, "imagegen: cannot write the pictures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
