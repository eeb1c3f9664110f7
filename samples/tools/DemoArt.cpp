/*
 * Draws each picture of the demo by making a CANVAS with its stored pixel size and its logical
 * size, then painting it back to front: a Fill for the backdrop, Draw calls for shapes, text
 * through the FONTS painters, and often a Vignette or FadeEdgesToBlack last. Each call blends over
 * what is already there, so reordering calls changes the picture. The helpers in the anonymous
 * namespace build repeated motifs, and scattered items come from SEQUENCE with fixed seeds, so the
 * output is the same on every run.
 */
#include "DemoArt.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace SAMPLES {

namespace {

constexpr float PI = 3.14159265f;
constexpr float SCREEN_WIDTH = 1280;
constexpr float SCREEN_HEIGHT = 720;

// A fixed sequence of numbers, so that every build draws the same stars and lights.
class SEQUENCE {
public:
    explicit SEQUENCE(uint32_t seed) : state(seed) {}
    // Uniform in [low, high).
    float Next(float low, float high)
    {
        // A linear congruential step that wraps modulo 2^32; the top 24 bits over 2^24 give a
        // fraction in [0, 1) that a float holds exactly.
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * float(state >> 8) / float(1u << 24);
    }

private:
    uint32_t state;
};

SHAPE Rect(float x0, float y0, float x1, float y1)
{
    return RoundedRect(x0, y0, x1, y1, 0);
}

// A colour fading out towards the edge of a round light.
PAINT Glow(float cx, float cy, float radius, COLOUR colour)
{
    // Fading to the same colour at zero alpha keeps the hue steady, since stops are mixed as
    // straight colour.
    return RadialGradient(cx, cy, radius, radius, {{0, colour}, {1, WithAlpha(colour, 0)}});
}

void Vignette(CANVAS& canvas, float strength)
{
    float w = canvas.LogicalWidth(), h = canvas.LogicalHeight();
    COLOUR clear{0, 0, 0, 0};
    // Clear up to 0.65 of the elliptic radius, then darkening towards strength. The radii reach
    // beyond the edges: the middle of the left or right side gets t = 0.5 / 0.72, about 0.694, so
    // about 0.13 of strength, and a corner about 0.924, so about 0.78 of strength.
    canvas.Fill(RadialGradient(w / 2, h / 2, w * 0.72f, h * 0.82f,
                               {{0, clear}, {0.65f, clear}, {1, COLOUR{0, 0, 0, strength}}}));
}

// Soft round lights scattered over the picture.
void Lights(CANVAS& canvas, uint32_t seed, int count, const std::vector<uint32_t>& colours)
{
    SEQUENCE random(seed);
    for (int i = 0; i < count; ++i) {
        // Each light takes five numbers from the sequence in this order, so changing the count or
        // order moves every later light. The circle limits the light, softness of 0.3 times the
        // radius blurs its edge, and the glow spans 1.6 times the radius.
        float x = random.Next(0, canvas.LogicalWidth());
        float y = random.Next(0, canvas.LogicalHeight());
        float radius = random.Next(20, 150);
        COLOUR colour = Hex(colours[size_t(random.Next(0, float(colours.size())))], random.Next(0.05f, 0.14f));
        canvas.Draw(Circle(x, y, radius), Glow(x, y, radius * 1.6f, colour), radius * 0.3f);
    }
}

void Stars(CANVAS& canvas, uint32_t seed, int count, float bottom)
{
    SEQUENCE random(seed);
    for (int i = 0; i < count; ++i) {
        float x = random.Next(0, canvas.LogicalWidth());
        float y = random.Next(0, bottom);
        canvas.Draw(Circle(x, y, random.Next(0.8f, 2.2f)), Solid(Hex(0xFFFFFF, random.Next(0.25f, 0.8f))));
    }
}

// Lines running from a vanishing point on the horizon to the lower edge, and crossing lines
// that crowd towards the horizon: a floor seen in perspective.
void FloorGrid(CANVAS& canvas, float horizon, float vanishX, COLOUR colour, float lineWidth)
{
    float w = canvas.LogicalWidth(), h = canvas.LogicalHeight();
    SHAPE floor = Rect(0, horizon, w, h);
    PAINT fading = LinearGradient(0, horizon, 0, h, {{0, WithAlpha(colour, 0)}, {1, colour}});
    // 29 lines from the vanishing point to the lower edge, w / 8 apart there; clipping to the
    // floor hides their round caps above the horizon.
    for (int k = -14; k <= 14; ++k)
        canvas.Draw(Intersect(Line(vanishX, horizon, vanishX + k * w / 8, h, lineWidth), floor), fading);
    for (int i = 1; i <= 9; ++i) {
        float t = i / 9.0f;
        // Squaring t crowds the crossing lines towards the horizon: with the stage's horizon 470
        // and height 720 the first lies at about 473.1 and the last at 720.
        float y = horizon + (h - horizon) * t * t;
        canvas.Draw(Line(0, y, w, y, lineWidth), fading);
    }
}

// An isometric cube standing on its corner: the mark of the show.
void Cube(CANVAS& canvas, float cx, float cy, float size)
{
    // dx and dy place the side corners around (cx, cy), where the three faces meet; the top corner
    // is size above it and the bottom corner size below.
    float dx = size * 0.866f, dy = size / 2;
    // The halo goes first, so the three faces and then their shared edges cover it.
    canvas.Draw(Circle(cx, cy, size * 2), Glow(cx, cy, size * 2, Hex(0x36C5F0, 0.35f)), size * 0.5f);
    canvas.Draw(Polygon({cx, cy - size, cx + dx, cy - dy, cx, cy, cx - dx, cy - dy}),
                LinearGradient(0, cy - size, 0, cy, {{0, Hex(0x9BEBFF)}, {1, Hex(0x36C5F0)}}));
    canvas.Draw(Polygon({cx - dx, cy - dy, cx, cy, cx, cy + size, cx - dx, cy + dy}),
                LinearGradient(0, cy - dy, 0, cy + size, {{0, Hex(0x3A7FE0)}, {1, Hex(0x1D3F9A)}}));
    canvas.Draw(Polygon({cx, cy, cx + dx, cy - dy, cx + dx, cy + dy, cx, cy + size}),
                LinearGradient(0, cy - dy, 0, cy + size, {{0, Hex(0x7B5CFF)}, {1, Hex(0x3A2590)}}));
    PAINT edge = Solid(Hex(0xFFFFFF, 0.45f));
    float width = size * 0.03f;
    canvas.Draw(Line(cx, cy, cx - dx, cy - dy, width), edge);
    canvas.Draw(Line(cx, cy, cx + dx, cy - dy, width), edge);
    canvas.Draw(Line(cx, cy, cx, cy + size, width), edge);
}

// The splash's picture in 1024 x 512 logical units; a thumbnail leaves out the small print.
void TitleArt(CANVAS& canvas, const FONTS& fonts, bool thumbnail)
{
    canvas.Fill(RadialGradient(512, 200, 620, 420, {{0, Hex(0x243A7A)}, {0.5f, Hex(0x111A40)}, {1, Hex(0x05070F)}}));
    FloorGrid(canvas, 380, 512, Hex(0x36C5F0, 0.3f), 1.5f);
    canvas.Draw(Ellipse(512, 380, 420, 36), Glow(512, 380, 420, Hex(0x36C5F0, 0.3f)), 24);
    Cube(canvas, 512, 112, thumbnail ? 62 : 52);
    PAINT titleColour = LinearGradient(0, 180, 0, 232, {{0, Hex(0xFFFFFF)}, {1, Hex(0xBCD4FF)}});
    // The preview has 176 pixels for 1024 units, about 0.17 per unit, so the thumbnail's title at
    // 110 is about 19 pixels tall, while the small print at 15 would be under 3.
    if (thumbnail) {
        fonts.bold.Draw(canvas, "Orvanta", 512, 300, 110, titleColour);
    } else {
        fonts.bold.Draw(canvas, "Orvanta", 512, 232, 68, titleColour);
        fonts.regular.Draw(canvas, "Interactive 3D presentations", 512, 268, 22, Solid(Hex(0x9FB3E6)));
        fonts.regular.Draw(canvas, "Demo presentation", 512, 360, 15, Solid(Hex(0x6F7FB0)));
    }
    canvas.FadeEdgesToBlack(thumbnail ? 40 : 70);
}

// A mountain ridge across the picture: a few waves of different lengths over a base line.
SHAPE Ridge(float width, float height, float base, float amplitude, float phase)
{
    std::vector<float> points;
    // Samples every 8 units from 16 beyond each side; the wave weights add up to 1, so each point
    // lies between base and base - amplitude. At width 512 this gives 69 samples, closed by two
    // corners below the lower edge.
    for (float x = -16; x <= width + 16; x += 8) {
        float wave = 0.55f * std::sin(x * 0.011f + phase) + 0.3f * std::sin(x * 0.029f + phase * 2.1f) +
                     0.15f * std::sin(x * 0.071f + phase * 3.7f);
        points.push_back(x);
        points.push_back(base - amplitude * (0.5f + 0.5f * wave));
    }
    points.insert(points.end(), {width + 16, height + 16, -16, height + 16});
    return Polygon(points);
}

struct BUTTON_STATE {
    uint32_t top, bottom;
    float shift;  // the pill moves down when pressed
    float glow;   // alpha of the halo shown under the pointer
    float shadow; // alpha of the drop shadow
    float gloss;  // alpha of the light on the upper half
    float label;  // alpha of the caption
};

void ButtonFrame(CANVAS& canvas, const FONTS& fonts, float left, const BUTTON_STATE& state)
{
    // Each frame spans 256 units from left; the pill is 208 by 72 and moves down by shift.
    float top = 28 + state.shift, bottom = 100 + state.shift, middle = (top + bottom) / 2;
    SHAPE pill = RoundedRect(left + 24, top, left + 232, bottom, 36);
    // With softness 14 the ramp is 15, so the halo fades out 7.5 beyond its shape, between 10.5
    // and 245.5 in the frame.
    if (state.glow > 0)
        canvas.Draw(RoundedRect(left + 18, top - 6, left + 238, bottom + 6, 42), Solid(Hex(0x5FD8FF, state.glow)), 14);
    // Translating by 5 - shift puts the shadow 5 below the unshifted pill, so it stays put while
    // the pill moves: normally 5 below it, pressed only 2.
    canvas.Draw(Translate(pill, 0, 5 - state.shift), Solid(COLOUR{0, 0, 0, state.shadow}), 8);
    canvas.Draw(pill, LinearGradient(0, top, 0, bottom, {{0, Hex(state.top)}, {1, Hex(state.bottom)}}));
    if (state.gloss > 0)
        canvas.Draw(Intersect(pill, Rect(left, top, left + 256, middle)),
                    LinearGradient(0, top, 0, middle,
                                   {{0, Hex(0xFFFFFF, state.gloss)}, {1, Hex(0xFFFFFF, state.gloss * 0.15f)}}));
    canvas.Draw(Outline(pill, 2), Solid(Hex(0xFFFFFF, 0.35f)));

    // "Next" and a chevron, centred together.
    const float textSize = 30, gap = 12, chevron = 11;
    float textWidth = fonts.bold.Measure(canvas, "Next", textSize);
    // The word, the gap and the chevron are centred together on left + 128, the middle of the
    // frame.
    float start = left + 128 - (textWidth + gap + chevron) / 2;
    float baseline = middle + 11;
    // A copy one unit down and right, at a quarter of the label's alpha, is drawn first as the
    // text's shadow.
    fonts.bold.Draw(canvas, "Next", start + 1, baseline + 1, textSize, Solid(COLOUR{0, 0, 0, 0.25f * state.label}),
                    ALIGN::LEFT);
    PAINT label = Solid(Hex(0xFFFFFF, state.label));
    fonts.bold.Draw(canvas, "Next", start, baseline, textSize, label, ALIGN::LEFT);
    float ax = start + textWidth + gap;
    canvas.Draw(Line(ax, middle - chevron, ax + chevron, middle, 4.5f), label);
    canvas.Draw(Line(ax + chevron, middle, ax, middle + chevron, 4.5f), label);
}

} // namespace

CANVAS Splash(const FONTS& fonts)
{
    CANVAS canvas(1024, 512, 1024, 512);
    TitleArt(canvas, fonts, false);
    return canvas;
}

CANVAS Preview(const FONTS& fonts)
{
    // The same art in the same units as the splash, sampled at 176 x 88.
    CANVAS canvas(176, 88, 1024, 512);
    TitleArt(canvas, fonts, true);
    return canvas;
}

CANVAS LoadbarBackground()
{
    CANVAS canvas(512, 16, 512, 16);
    canvas.Fill(LinearGradient(0, 0, 0, 16, {{0, Hex(0x060914)}, {1, Hex(0x10173A)}}));
    // The outline's centre line runs half a unit in, so the 1-unit band covers exactly the
    // outermost row and column of pixels.
    canvas.Draw(Outline(RoundedRect(0.5f, 0.5f, 511.5f, 15.5f, 3), 1), Solid(Hex(0x41538A)));
    return canvas;
}

CANVAS Loadbar()
{
    CANVAS canvas(512, 16, 512, 16);
    canvas.Fill(LinearGradient(0, 0, 512, 0, {{0, Hex(0x2EC4B6)}, {0.5f, Hex(0x36C5F0)}, {1, Hex(0x7B5CFF)}}));
    // A white wash fading down over the top 8 rows, then a dark strip over the bottom 2.
    canvas.Draw(Rect(0, 0, 512, 8), LinearGradient(0, 0, 0, 8, {{0, Hex(0xFFFFFF, 0.4f)}, {1, Hex(0xFFFFFF, 0.08f)}}));
    canvas.Draw(Rect(0, 14, 512, 16), Solid(COLOUR{0, 0, 0, 0.25f}));
    return canvas;
}

CANVAS TitleBackground()
{
    CANVAS canvas(1024, 512, SCREEN_WIDTH, SCREEN_HEIGHT);
    canvas.Fill(LinearGradient(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
                               {{0, Hex(0x101A4A)}, {0.55f, Hex(0x1B1750)}, {1, Hex(0x3A1660)}}));
    Lights(canvas, 7, 26, {0x36C5F0, 0x7B5CFF, 0xFF5E8A, 0x2EC4B6});
    for (int k = 0; k < 3; ++k)
        canvas.Draw(Line(-100, 640 + k * 40.0f, 1380, 180 + k * 70.0f, 2), Solid(Hex(0xFFFFFF, 0.07f)), 6);
    // A darker band below, where the button and captions sit.
    canvas.Draw(Rect(0, 500, SCREEN_WIDTH, SCREEN_HEIGHT),
                LinearGradient(0, 500, 0, SCREEN_HEIGHT, {{0, COLOUR{0, 0, 0, 0}}, {1, COLOUR{0, 0, 0, 0.45f}}}));
    Vignette(canvas, 0.45f);
    return canvas;
}

CANVAS StageBackground()
{
    const float horizon = 470;
    CANVAS canvas(1024, 512, SCREEN_WIDTH, SCREEN_HEIGHT);
    canvas.Fill(LinearGradient(0, 0, 0, horizon, {{0, Hex(0x070D24)}, {1, Hex(0x173A6E)}}));
    Stars(canvas, 11, 70, horizon - 80);
    // Two spotlights falling onto the stage.
    for (float x : {400.0f, 880.0f}) {
        // Each spotlight widens from 60 units at the top to 440 at horizon + 60; the floor drawn
        // next is opaque and covers its lower end.
        canvas.Draw(Polygon({x - 30, 0, x + 30, 0, x + 220, horizon + 60, x - 220, horizon + 60}),
                    LinearGradient(0, 0, 0, horizon + 60, {{0, Hex(0xFFFFFF, 0.10f)}, {1, Hex(0xFFFFFF, 0)}}), 30);
    }
    canvas.Draw(Rect(0, horizon, SCREEN_WIDTH, SCREEN_HEIGHT),
                LinearGradient(0, horizon, 0, SCREEN_HEIGHT, {{0, Hex(0x0C1A3A)}, {1, Hex(0x04060F)}}));
    FloorGrid(canvas, horizon, SCREEN_WIDTH / 2, Hex(0x36C5F0, 0.38f), 1.8f);
    canvas.Draw(Ellipse(SCREEN_WIDTH / 2, horizon, 700, 60), Glow(SCREEN_WIDTH / 2, horizon, 700, Hex(0x36C5F0, 0.35f)),
                20);
    Vignette(canvas, 0.5f);
    return canvas;
}

CANVAS FinaleBackground()
{
    const float cx = 640, cy = 330;
    CANVAS canvas(1024, 512, SCREEN_WIDTH, SCREEN_HEIGHT);
    canvas.Fill(RadialGradient(cx, cy, 900, 700, {{0, Hex(0x4A2A86)}, {0.45f, Hex(0x1F1346)}, {1, Hex(0x07060F)}}));
    PAINT rayLight = Glow(cx, cy, 900, Hex(0xB79CFF, 0.10f));
    for (int i = 0; i < 24; ++i) {
        float a = i * 2 * PI / 24, half = 0.03f;
        // 24 thin triangles, each 0.06 radians wide, run 1200 units from the centre, past every
        // corner, which lies within about 750; the shared glow paint fades them with distance.
        canvas.Draw(Polygon({cx, cy, cx + 1200 * std::cos(a - half), cy + 1200 * std::sin(a - half),
                             cx + 1200 * std::cos(a + half), cy + 1200 * std::sin(a + half)}),
                    rayLight, 4);
    }
    float alpha = 0.16f;
    for (float radius : {170.0f, 250.0f, 340.0f, 450.0f}) {
        canvas.Draw(Outline(Circle(cx, cy, radius), 1.5f), Solid(Hex(0xC9B8FF, alpha)));
        // Each ring is 0.7 times as bright as the last: alphas 0.16, 0.112, about 0.078 and about
        // 0.055.
        alpha *= 0.7f;
    }
    Stars(canvas, 23, 50, SCREEN_HEIGHT);
    Vignette(canvas, 0.5f);
    return canvas;
}

CANVAS Landscape()
{
    const float w = 512, h = 256, shore = 200;
    CANVAS canvas(512, 256, w, h);
    canvas.Fill(LinearGradient(0, 0, 0, shore, {{0, Hex(0x2A1650)}, {0.55f, Hex(0xC2457A)}, {1, Hex(0xFFB15C)}}));
    canvas.Draw(Circle(340, 150, 110), Glow(340, 150, 110, Hex(0xFFD58A, 0.55f)), 10);
    canvas.Draw(Circle(340, 150, 34), Solid(Hex(0xFFF1C9)));
    // The far ridge goes before the nearer, darker one, and the water drawn next hides both below
    // the shore at 200, since the ridges reach past the lower edge.
    canvas.Draw(Ridge(w, h, 165, 70, 0.4f), Solid(Hex(0x7A3A7E)));
    canvas.Draw(Ridge(w, h, 195, 55, 2.3f), Solid(Hex(0x4A2258)));
    canvas.Draw(Rect(0, shore, w, h), LinearGradient(0, shore, 0, h, {{0, Hex(0x8A3F6E)}, {1, Hex(0x1A0D26)}}));
    // The sun's path on the water.
    for (int i = 0; i < 7; ++i) {
        // The reflection's strokes narrow from half-width 34 to 13 and fade from alpha 0.55 to
        // 0.19 going down.
        float y = shore + 6 + i * 7.0f, half = 34 - i * 3.5f;
        canvas.Draw(Line(340 - half, y, 340 + half, y, 2.5f), Solid(Hex(0xFFD58A, 0.55f - i * 0.06f)));
    }
    canvas.Draw(Polygon({-10, 190, 60, 196, 130, 214, 170, 236, 190, 266, -10, 266}), Solid(Hex(0x22112F)));
    canvas.Draw(Polygon({522, 182, 470, 190, 420, 210, 395, 240, 385, 266, 522, 266}), Solid(Hex(0x22112F)));
    return canvas;
}

CANVAS Chart()
{
    const float axis = 420;
    CANVAS canvas(512, 512, 512, 512);
    SHAPE card = RoundedRect(16, 16, 496, 496, 28);
    canvas.Draw(card, LinearGradient(0, 16, 0, 496, {{0, Hex(0xFFFFFF, 0.16f)}, {1, Hex(0xFFFFFF, 0.06f)}}));
    canvas.Draw(Outline(card, 2), Solid(Hex(0xFFFFFF, 0.25f)));
    for (float y : {120.0f, 200.0f, 280.0f, 360.0f})
        canvas.Draw(Line(64, y, 448, y, 1.5f), Solid(Hex(0xFFFFFF, 0.10f)));

    const float heights[] = {110, 170, 150, 230, 290};
    std::vector<float> tops;
    for (int i = 0; i < 5; ++i) {
        float x0 = 84 + i * 76.0f, top = axis - heights[i];
        // The bar's rectangle reaches 12 past the axis and is clipped there, so only its top
        // corners are rounded.
        SHAPE bar = Intersect(RoundedRect(x0, top, x0 + 48, axis + 12, 12), Rect(0, 0, 512, axis));
        canvas.Draw(Translate(bar, 0, 6), Solid(COLOUR{0, 0, 0, 0.25f}), 10);
        canvas.Draw(bar, LinearGradient(0, top, 0, axis, {{0, Hex(0x5FE0FF)}, {1, Hex(0x1F7AE0)}}));
        // tops holds x, y pairs 34 above the middle of each bar's top; the first is (108, 276).
        tops.insert(tops.end(), {x0 + 24, top - 34});
    }
    canvas.Draw(Line(64, axis, 448, axis, 3), Solid(Hex(0xFFFFFF, 0.5f)));
    // Connects each point to the one before; the dots drawn afterwards cover the joints.
    for (size_t i = 2; i < tops.size(); i += 2)
        canvas.Draw(Line(tops[i - 2], tops[i - 1], tops[i], tops[i + 1], 4), Solid(Hex(0xFF9F43)));
    for (size_t i = 0; i < tops.size(); i += 2) {
        canvas.Draw(Circle(tops[i], tops[i + 1], 8), Solid(Hex(0xFFD58A)));
        canvas.Draw(Outline(Circle(tops[i], tops[i + 1], 8), 3), Solid(Hex(0xFF9F43)));
    }
    return canvas;
}

CANVAS Planet()
{
    const float cx = 250, cy = 266, radius = 140, tilt = -0.35f;
    CANVAS canvas(512, 512, 512, 512);
    // The ring, laid out in the planet's own frame, is drawn in one piece over the planet, less the
    // part that passes behind it. Drawn as a back half and a front half it would show a seam at its
    // two ends, where the smoothed edges of both halves let the background through.
    SHAPE body = Circle(cx, cy, radius);
    // The upper half of the disc: where the ring, in the planet's frame before the turn, passes
    // behind the planet.
    SHAPE behind = Intersect(body, Rect(0, 0, 512, cy));
    SHAPE ring = Rotate(Subtract(Outline(Ellipse(cx, cy, 222, 54), 26), behind), tilt, cx, cy);
    SHAPE innerRing = Rotate(Subtract(Outline(Ellipse(cx, cy, 190, 44), 7), behind), tilt, cx, cy);
    PAINT ringColour = LinearGradient(cx - 230, 0, cx + 230, 0, {{0, Hex(0xE8C58F, 0.9f)}, {1, Hex(0xB98A5A, 0.9f)}});
    // The inner ring is fainter on the far side than on the near side, and changes gradually
    // around its ends: from the back of the turned ring to its front.
    float backX = cx + 44 * std::sin(tilt), backY = cy - 44 * std::cos(tilt);
    // The gradient runs from the far edge of the inner ring, its minor radius of 44 turned by
    // tilt, to that point mirrored through the centre.
    PAINT innerColour = LinearGradient(backX, backY, 2 * cx - backX, 2 * cy - backY,
                                       {{0.35f, Hex(0xF3DDB5, 0.5f)}, {0.65f, Hex(0xF3DDB5, 0.9f)}});

    // Inside 0.78 of the radius the gradient holds its first stop at alpha 0.45; the planet drawn
    // next covers most of it, so the fade from about 136 to 174 shows only beyond the planet's
    // radius of 140.
    canvas.Draw(Circle(cx, cy, radius + 34), RadialGradient(cx, cy, radius + 34, radius + 34,
                                                            {{0.78f, Hex(0x5FD8FF, 0.45f)}, {1, Hex(0x5FD8FF, 0)}}));
    canvas.Draw(body, RadialGradient(cx - 50, cy - 60, 230, 230,
                                     {{0, Hex(0x9BE7FF)}, {0.45f, Hex(0x3A7BD5)}, {1, Hex(0x0C1A4A)}}));
    for (float offset : {-70.0f, -30.0f, 10.0f, 55.0f, 95.0f})
        canvas.Draw(Intersect(body, Rotate(Rect(cx - 200, cy + offset, cx + 200, cy + offset + 14), tilt, cx, cy)),
                    Solid(Hex(0xFFFFFF, 0.10f)), 3);
    // Night side: the part of the disc away from the light.
    canvas.Draw(Subtract(body, Circle(cx - 45, cy - 50, radius * 1.05f)), Solid(COLOUR{0, 0, 0, 0.4f}), 30);

    canvas.Draw(ring, ringColour);
    canvas.Draw(innerRing, innerColour);

    canvas.Draw(Circle(430, 104, 26), RadialGradient(420, 94, 36, 36, {{0, Hex(0xF0F2F7)}, {1, Hex(0x6B7180)}}));
    canvas.Draw(Circle(424, 110, 5), Solid(COLOUR{0, 0, 0, 0.18f}));
    canvas.Draw(Circle(438, 96, 3.5f), Solid(COLOUR{0, 0, 0, 0.15f}));
    return canvas;
}

CANVAS NextButton(const FONTS& fonts)
{
    CANVAS canvas(1024, 128, 1024, 128);
    const BUTTON_STATE states[] = {
        {0x4FD1FF, 0x1F6FE0, 0, 0, 0.35f, 0.28f, 1.0f},     // normal
        {0x1D5FC4, 0x2A82E8, 3, 0, 0.15f, 0, 0.9f},         // pressed
        {0x8A93A6, 0x5B6375, 0, 0, 0.20f, 0.15f, 0.55f},    // inactive
        {0x7AE0FF, 0x3384FF, -1, 0.55f, 0.35f, 0.32f, 1.0f} // hover
    };
    for (int i = 0; i < 4; ++i)
        ButtonFrame(canvas, fonts, 256.0f * i, states[i]);
    return canvas;
}

} // namespace SAMPLES
