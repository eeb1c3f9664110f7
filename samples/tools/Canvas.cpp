/*
 * Paints vector art into a floating-point picture: paints map a logical point to a colour, and
 * shapes pair a signed distance, negative inside, with a box that holds them. Builders and
 * combiners wrap copies of the inner distance functions in new closures, so a combined shape is
 * evaluated as a tree of lambdas at every sample. Draw visits the pixels of the grown box, turns
 * the distance at each pixel centre into coverage and hands the paint's colour to Blend, which
 * stores premultiplied values that Pixel turns back into straight colour.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace SAMPLES {

namespace {

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Returns at the first stop at or beyond t, mixed with the one before, so stops must rise in
// position. With stops {0 black, 1 white}, t = 0.25 ends the loop at i = 1 and mixes by 0.25; t
// outside the stops takes the end colour, and two stops at one position give a hard step.
COLOUR AtStop(const std::vector<GRADIENT_STOP>& stops, float t)
{
    if (stops.empty())
        return COLOUR{0, 0, 0, 0};
    if (t <= stops.front().at)
        return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
        }
    }
    return stops.back().colour;
}

BOX Grow(const BOX& box, float by)
{
    return BOX{box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

} // namespace

COLOUR Hex(uint32_t rgb, float alpha)
{
    return COLOUR{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

COLOUR Mix(const COLOUR& from, const COLOUR& to, float t)
{
    t = Clamp01(t);
    return COLOUR{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t};
}

COLOUR WithAlpha(COLOUR colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

PAINT Solid(COLOUR colour)
{
    return [colour](float, float) { return colour; };
}

PAINT LinearGradient(float x0, float y0, float x1, float y1, std::vector<GRADIENT_STOP> stops)
{
    // The point is projected onto the vector between the two points and divided by its squared
    // length: from (0, 0) to (0, 16), any point with y = 4 gets 4 * 16 / 256 = 0.25. The floor
    // keeps two equal points from dividing by zero.
    float dx = x1 - x0, dy = y1 - y0;
    float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    return [=](float x, float y) { return AtStop(stops, ((x - x0) * dx + (y - y0) * dy) / lengthSquared); };
}

PAINT RadialGradient(float cx, float cy, float rx, float ry, std::vector<GRADIENT_STOP> stops)
{
    return [=](float x, float y) { return AtStop(stops, std::hypot((x - cx) / rx, (y - cy) / ry)); };
}

SHAPE Circle(float cx, float cy, float radius)
{
    return SHAPE{[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
                 BOX{cx - radius, cy - radius, cx + radius, cy + radius}};
}

SHAPE Ellipse(float cx, float cy, float rx, float ry)
{
    // The usual first-order estimate: exact enough for an edge one pixel wide.
    auto distance = [=](float x, float y) {
        float px = x - cx, py = y - cy;
        float k0 = std::hypot(px / rx, py / ry);
        float k1 = std::hypot(px / (rx * rx), py / (ry * ry));
        // k0 is 1 on the ellipse and k1 equals k0 times the length of k0's gradient, so this is
        // (k0 - 1) over that length, a first-order step to the edge; at the centre k1 is 0, so the
        // smaller radius is returned as the depth.
        return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
    };
    return SHAPE{distance, BOX{cx - rx, cy - ry, cx + rx, cy + ry}};
}

SHAPE RoundedRect(float x0, float y0, float x1, float y1, float radius)
{
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    radius = std::min({radius, hx, hy});
    auto distance = [=](float x, float y) {
        // q is how far the point lies beyond the box shrunk by the radius on each axis; hypot of
        // the positive parts measures to the corner arc, the larger negative part gives the depth
        // inside, and subtracting the radius grows it back out to the real edges.
        float qx = std::fabs(x - cx) - hx + radius;
        float qy = std::fabs(y - cy) - hy + radius;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    return SHAPE{distance, BOX{x0, y0, x1, y1}};
}

SHAPE Polygon(std::vector<float> points)
{
    // The first pair is read unguarded, so at least one (x, y) pair is needed.
    BOX bounds{points[0], points[1], points[0], points[1]};
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        bounds.x0 = std::min(bounds.x0, points[i]);
        bounds.x1 = std::max(bounds.x1, points[i]);
        bounds.y0 = std::min(bounds.y0, points[i + 1]);
        bounds.y1 = std::max(bounds.y1, points[i + 1]);
    }
    auto distance = [points = std::move(points)](float x, float y) {
        size_t count = points.size() / 2;
        float nearest = 1e30f;
        bool inside = false;
        // j trails i and starts at the last vertex, so every edge, the closing one included, is
        // measured; the sign comes from an even-odd count of edges crossed by a ray from the point
        // towards +x, and only edges straddling y reach the division by ey.
        for (size_t i = 0, j = count - 1; i < count; j = i++) {
            float ax = points[2 * j], ay = points[2 * j + 1];
            float bx = points[2 * i], by = points[2 * i + 1];
            float ex = bx - ax, ey = by - ay;
            float t = Clamp01(((x - ax) * ex + (y - ay) * ey) / std::max(ex * ex + ey * ey, 1e-12f));
            nearest = std::min(nearest, std::hypot(x - ax - ex * t, y - ay - ey * t));
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
    return SHAPE{distance, bounds};
}

SHAPE Line(float x0, float y0, float x1, float y1, float width)
{
    float half = width / 2;
    auto distance = [=](float x, float y) {
        float ex = x1 - x0, ey = y1 - y0;
        float t = Clamp01(((x - x0) * ex + (y - y0) * ey) / std::max(ex * ex + ey * ey, 1e-12f));
        return std::hypot(x - x0 - ex * t, y - y0 - ey * t) - half;
    };
    return SHAPE{distance, Grow(BOX{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, half)};
}

SHAPE Outline(SHAPE shape, float width)
{
    auto inner = shape.distance;
    // The band is centred on the old edge: a circle of radius 170 with width 1.5 becomes the ring
    // from 169.25 to 170.75.
    return SHAPE{[=](float x, float y) { return std::fabs(inner(x, y)) - width / 2; }, Grow(shape.bounds, width / 2)};
}

SHAPE Intersect(SHAPE a, SHAPE b)
{
    BOX bounds{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
               std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    auto da = a.distance, db = b.distance;
    return SHAPE{[=](float x, float y) { return std::max(da(x, y), db(x, y)); }, bounds};
}

SHAPE Subtract(SHAPE a, SHAPE b)
{
    auto da = a.distance, db = b.distance;
    // Negating b's distance swaps its inside and outside, leaving the part of a outside b, which
    // a's box still holds.
    return SHAPE{[=](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.bounds};
}

SHAPE Rotate(SHAPE shape, float angle, float cx, float cy)
{
    float c = std::cos(angle), s = std::sin(angle);
    auto inner = shape.distance;
    // The point is turned back by the angle and measured against the unturned shape.
    auto distance = [=](float x, float y) {
        float px = x - cx, py = y - cy;
        return inner(cx + px * c + py * s, cy - px * s + py * c);
    };
    const BOX& b = shape.bounds;
    BOX bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (auto [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}) {
        float tx = cx + (x - cx) * c - (y - cy) * s;
        float ty = cy + (x - cx) * s + (y - cy) * c;
        bounds =
            BOX{std::min(bounds.x0, tx), std::min(bounds.y0, ty), std::max(bounds.x1, tx), std::max(bounds.y1, ty)};
    }
    return SHAPE{distance, bounds};
}

SHAPE Translate(SHAPE shape, float dx, float dy)
{
    auto inner = shape.distance;
    const BOX& b = shape.bounds;
    return SHAPE{[=](float x, float y) { return inner(x - dx, y - dy); },
                 BOX{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}};
}

CANVAS::CANVAS(int width, int height, float logicalWidth, float logicalHeight)
    : width(width), height(height), logicalWidth(logicalWidth), logicalHeight(logicalHeight),
      pixels(size_t(width) * size_t(height))
{
}

void CANVAS::Fill(const PAINT& paint)
{
    Draw(SHAPE{[](float, float) { return -1e30f; }, BOX{0, 0, logicalWidth, logicalHeight}}, paint);
}

void CANVAS::Draw(const SHAPE& shape, const PAINT& paint, float softness)
{
    // ramp is one pixel in logical units on the coarser axis plus softness; coverage falls from 1
    // to 0 across a band that wide centred on the edge. With 1024 pixels for 1280 units ramp is
    // 1.25, and a pixel centre 0.3125 outside gets 0.5 - 0.25 = 0.25. The box grows by the whole
    // ramp so the fringe is visited, then is clipped to the canvas with an exclusive end.
    float pixelSize = std::max(1 / ScaleX(), 1 / ScaleY());
    float ramp = pixelSize + softness;
    BOX box = Grow(shape.bounds, ramp);
    int px0 = std::max(0, int(std::floor(box.x0 * ScaleX())));
    int py0 = std::max(0, int(std::floor(box.y0 * ScaleY())));
    int px1 = std::min(width, int(std::ceil(box.x1 * ScaleX())) + 1);
    int py1 = std::min(height, int(std::ceil(box.y1 * ScaleY())) + 1);
    for (int py = py0; py < py1; ++py) {
        float y = (py + 0.5f) / ScaleY();
        for (int px = px0; px < px1; ++px) {
            float x = (px + 0.5f) / ScaleX();
            float coverage = Clamp01(0.5f - shape.distance(x, y) / ramp);
            if (coverage > 0)
                Blend(px, py, paint(x, y), coverage);
        }
    }
}

void CANVAS::Blend(int x, int y, const COLOUR& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // The over operation on premultiplied values: white at alpha 0.5 over an empty pixel stores
    // 0.5 in every channel, which Pixel reads back as white at alpha 0.5.
    PREMULTIPLIED& pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
    float alpha = Clamp01(colour.a) * Clamp01(coverage);
    float keep = 1 - alpha;
    pixel.r = colour.r * alpha + pixel.r * keep;
    pixel.g = colour.g * alpha + pixel.g * keep;
    pixel.b = colour.b * alpha + pixel.b * keep;
    pixel.a = alpha + pixel.a * keep;
}

void CANVAS::FadeEdgesToBlack(float margin)
{
    for (int py = 0; py < height; ++py) {
        float y = (py + 0.5f) / ScaleY();
        for (int px = 0; px < width; ++px) {
            float x = (px + 0.5f) / ScaleX();
            // A smoothstep of the distance to the nearest side over margin: with margin 70 a pixel
            // 35 units in keeps half its colour, one 17.5 units in about 0.156. Alpha is
            // untouched, so an opaque picture darkens to black.
            float edge = Clamp01(std::min({x, y, logicalWidth - x, logicalHeight - y}) / margin);
            float keep = edge * edge * (3 - 2 * edge);
            PREMULTIPLIED& pixel = pixels[size_t(py) * size_t(width) + size_t(px)];
            pixel.r *= keep;
            pixel.g *= keep;
            pixel.b *= keep;
        }
    }
}

COLOUR CANVAS::Pixel(int x, int y) const
{
    // Unlike Blend there is no range check, so x and y must lie inside the canvas; an empty pixel
    // gives transparent black.
    const PREMULTIPLIED& pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
    if (pixel.a <= 0)
        return COLOUR{0, 0, 0, 0};
    return COLOUR{Clamp01(pixel.r / pixel.a), Clamp01(pixel.g / pixel.a), Clamp01(pixel.b / pixel.a), Clamp01(pixel.a)};
}

} // namespace SAMPLES
