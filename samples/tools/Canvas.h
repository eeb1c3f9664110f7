// A small vector painter for the demo's generated artwork: shapes given by signed distance,
// filled with gradients and blended with anti-aliased edges into a floating-point picture.
//
// Drawing happens in logical units: a canvas of 1024 x 512 pixels that stands for a 1280 x 720
// screen takes coordinates in 1280 x 720, so that art stretched onto the screen as a
// power-of-two texture still shows round circles there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace SAMPLES {

// Straight (not premultiplied) colour, every channel 0 to 1.
struct COLOUR {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha.
COLOUR Hex(uint32_t rgb, float alpha = 1.0f);
COLOUR Mix(const COLOUR& from, const COLOUR& to, float t);
COLOUR WithAlpha(COLOUR colour, float alpha);

// The colour of a point in logical units.
using PAINT = std::function<COLOUR(float x, float y)>;

struct GRADIENT_STOP {
    float at;
    COLOUR colour;
};

PAINT Solid(COLOUR colour);
// Stops run from the first point (0) to the second (1); beyond them the end colours hold.
PAINT LinearGradient(float x0, float y0, float x1, float y1, std::vector<GRADIENT_STOP> stops);
// Elliptic when the radii differ: 0 at the centre, 1 at the radii.
PAINT RadialGradient(float cx, float cy, float rx, float ry, std::vector<GRADIENT_STOP> stops);

struct BOX {
    float x0, y0, x1, y1;
};

// A region: its signed distance (negative inside, logical units) and a box that holds it.
struct SHAPE {
    std::function<float(float x, float y)> distance;
    BOX bounds;
};

SHAPE Circle(float cx, float cy, float radius);
SHAPE Ellipse(float cx, float cy, float rx, float ry);
SHAPE RoundedRect(float x0, float y0, float x1, float y1, float radius);
// A closed polygon of (x, y) pairs, any winding, convex or not.
SHAPE Polygon(std::vector<float> points);
// A line of the given width with round ends.
SHAPE Line(float x0, float y0, float x1, float y1, float width);
// The band of the given width along the outline of a shape.
SHAPE Outline(SHAPE shape, float width);
SHAPE Intersect(SHAPE a, SHAPE b);
SHAPE Subtract(SHAPE a, SHAPE b);
// The shape turned by angle (radians, clockwise on screen) about (cx, cy).
SHAPE Rotate(SHAPE shape, float angle, float cx, float cy);
SHAPE Translate(SHAPE shape, float dx, float dy);

class CANVAS {
public:
    // A transparent picture of width x height pixels standing for logicalWidth x logicalHeight.
    CANVAS(int width, int height, float logicalWidth, float logicalHeight);

    int Width() const { return width; }
    int Height() const { return height; }
    float LogicalWidth() const { return logicalWidth; }
    float LogicalHeight() const { return logicalHeight; }
    // Pixels per logical unit across and down.
    float ScaleX() const { return width / logicalWidth; }
    float ScaleY() const { return height / logicalHeight; }

    // Paints over the whole canvas.
    void Fill(const PAINT& paint);
    // Paints over the shape; softness (logical units) widens the edge into a blur, for shadows
    // and glows.
    void Draw(const SHAPE& shape, const PAINT& paint, float softness = 0);
    // Blends colour with a coverage of 0 to 1 over the pixel (x, y); outside pixels are ignored.
    void Blend(int x, int y, const COLOUR& colour, float coverage);
    // Darkens towards black over the outer `margin` logical units, so the picture melts into a
    // black screen around it.
    void FadeEdgesToBlack(float margin);

    // The pixel as straight colour.
    COLOUR Pixel(int x, int y) const;

private:
    struct PREMULTIPLIED {
        float r = 0, g = 0, b = 0, a = 0;
    };

    int width;
    int height;
    float logicalWidth;
    float logicalHeight;
    std::vector<PREMULTIPLIED> pixels;
};

} // namespace SAMPLES
