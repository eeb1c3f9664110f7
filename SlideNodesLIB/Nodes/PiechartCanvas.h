// GAME::PIECHART_CANVAS: the pie chart's drawing on the CPU, into the 512 x 512 image of 32-bit
// 0xAARRGGBB pixels (rows top first) that the chart texture holds: single pixels, horizontal
// spans, a circle outline, filled pie slices and an even-odd polygon fill with 16.16
// fixed-point edge crossings.
//
// Its rules are part of what a chart looks like and are kept as they are: a pixel index is
// y * 512 + x taken unsigned, so a column left or right of the image lands at the other side of
// the neighbouring row while rows outside are dropped; a span leaves out its right end; a slice's
// angles are divided by 360 while above 360. A slice whose angles are not finite, or whose
// arc would need more points than two full turns, is skipped with a log line.
//
//   GAME::PIECHART_CANVAS canvas(pixels);        // 262144 words
//   canvas.Clear();
//   canvas.FilledPie(256, 256, 300, 0.0f, 90.0f, 0xFFFF0000u);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

class PIECHART_CANVAS {
public:
    static constexpr int32_t SIZE = 512;
    static constexpr uint32_t PIXEL_COUNT = 262144;

    // Draws into `pixels` (PIXEL_COUNT words, not owned).
    explicit PIECHART_CANVAS(uint32_t* pixels = nullptr) : pPixels(pixels) {}
    // Draws into other pixels from now on, keeping the scratch room of the slices drawn so far.
    void SetTarget(uint32_t* pixels) { pPixels = pixels; }

    void Clear();
    void SetPixel(int32_t x, int32_t y, uint32_t color);
    // Pixels xa .. xb - 1 of row y, the ends swapped when reversed and cut to the image.
    void HorizontalSpan(int32_t xa, int32_t xb, int32_t y, uint32_t color);
    void Circle(int32_t cx, int32_t cy, int32_t r, uint32_t color);
    // The slice from angle s to e (degrees; 0 towards +x, growing towards +y) filled as a
    // polygon of the centre and points along the arc every 3 / r radians.
    void FilledPie(int32_t cx, int32_t cy, int32_t r, float s, float e, uint32_t color);
    // The polygon of n points filled even-odd; fewer than 3 points draw nothing.
    void FillPolygon(const int32_t* xs, const int32_t* ys, size_t n, uint32_t color);

private:
    uint32_t* pPixels;
    // Reused by every slice, so a chart allocates only for its first ones.
    std::vector<int32_t> PointsX;
    std::vector<int32_t> PointsY;
    std::vector<int32_t> Crossings;
};

} // namespace GAME
