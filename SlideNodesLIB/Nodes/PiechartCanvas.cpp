/*
 * Rasterises into the 512 x 512 block of 32-bit pixels the canvas is pointed at: a one-pixel
 * circle outline, and filled pie slices. A slice's arc is sampled into a polygon that is then
 * scan-filled with 16.16 fixed-point edge crossings. FilledPie builds the points in PointsX and
 * PointsY, and FillPolygon gathers Crossings for each row and hands them in pairs to
 * HorizontalSpan. The point and crossing vectors are reused from call to call. Every write goes
 * through SetPixel or HorizontalSpan.
 */
#include "SlideNodesLIB/Nodes/PiechartCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Core/NewBug/NewBug.h"

namespace GAME {
namespace {

constexpr double PI = 3.14159265358979323846;

// r x cos a (or sin a): the function taken in double, rounded to float, times r as floats, then
// truncated towards zero.
int32_t ArcOffset(double (*function)(double), float angle, int32_t r)
{
    // Example: an angle of 60 degrees with r = 300 gives 0.5 x 300 = 150; a product of -149.7
    // would give -149.
    return static_cast<int32_t>(static_cast<float>(function(angle)) * static_cast<float>(r));
}

// A 16.16 value rounded to an integer, ties up.
int32_t RoundFixed(int32_t w)
{
    // Example: 0x18000 (1.5) gives 1 + 1 = 2; 0x14000 (1.25) gives 1 + 0 = 1.
    return (w >> 16) + ((w >> 15) & 1);
}

} // namespace

void PIECHART_CANVAS::Clear()
{
    std::fill(pPixels, pPixels + PIXEL_COUNT, 0u);
}

void PIECHART_CANVAS::SetPixel(int32_t x, int32_t y, uint32_t color)
{
    // The unsigned product turns a small negative y into an index far past PIXEL_COUNT, which the
    // check rejects.
    const uint32_t index = static_cast<uint32_t>(y) * uint32_t(SIZE) + static_cast<uint32_t>(x);
    if (index < PIXEL_COUNT)
        pPixels[index] = color;
}

void PIECHART_CANVAS::HorizontalSpan(int32_t xa, int32_t xb, int32_t y, uint32_t color)
{
    if (xa > xb)
        std::swap(xa, xb);
    // y is compared as unsigned, so a negative row fails here too.
    if (xb < 0 || xa > SIZE || static_cast<uint32_t>(y) > uint32_t(SIZE))
        return;
    xa = std::max(xa, 0);
    xb = std::min(xb, SIZE);
    // Row 512 passes the test above and lies wholly outside the image.
    if (y >= SIZE)
        return;
    // The end is exclusive: a span from 10 to 20 fills columns 10 to 19.
    std::fill(pPixels + y * SIZE + xa, pPixels + y * SIZE + std::max(xa, xb), color);
}

void PIECHART_CANVAS::Circle(int32_t cx, int32_t cy, int32_t r, uint32_t color)
{
    // Midpoint circle: d holds the error of the next point, and each pass steps right, down or
    // both. Each point is mirrored into the four quadrants until y passes below zero.
    int32_t x = 0, y = r, d = 2 - 2 * r;
    while (y >= 0) {
        SetPixel(cx + x, cy + y, color);
        SetPixel(cx + x, cy - y, color);
        SetPixel(cx - x, cy - y, color);
        SetPixel(cx - x, cy + y, color);
        const int32_t t = 2 * (d + y) - 1;
        if (d < 0 && t <= 0) {
            ++x;
            d += 2 * x + 1;
        } else if (d > 0 && t > 0) {
            --y;
            d -= 2 * y + 1;
        } else {
            ++x;
            d += 2 * (x - y);
            --y;
        }
    }
}

void PIECHART_CANVAS::FilledPie(int32_t cx, int32_t cy, int32_t r, float s, float e, uint32_t color)
{
    // Non-finite angles or a radius of zero or less are logged, and nothing is drawn.
    if (!std::isfinite(s) || !std::isfinite(e) || r <= 0) {
        LOG_ERROR("piechart: a slice from %g to %g degrees is not drawn\n", double(s), double(e));
        return;
    }
    // An end before the start is pushed one turn on: 300 to 30 becomes 300 to 390.
    if (s > e)
        e += 360;
    while (s > 360)
        s /= 360;
    while (e > 360)
        e /= 360;
    const float sr = static_cast<float>(double(s) * PI / 180);
    const float er = static_cast<float>(double(e) * PI / 180);
    // The step keeps arc points about 3 pixels apart: r = 300 gives 0.01 radians. The cap is then
    // 2 + ceil(4π / 0.01) = 1259 points.
    const float step = static_cast<float>(3.0 / r);
    // Two full turns of points: more means the angles are too large for a step to move them.
    const size_t maxPoints = 2 + static_cast<size_t>(std::ceil(4 * PI / step));
    // The centre is the first vertex, so the polygon runs centre, arc start, each sampled point,
    // arc end.
    PointsX.assign(1, cx);
    PointsY.assign(1, cy);
    float a = sr;
    PointsX.push_back(cx + ArcOffset(std::cos, a, r));
    PointsY.push_back(cy + ArcOffset(std::sin, a, r));
    // With equal angles only the centre and one arc point exist, and FillPolygon draws nothing for
    // fewer than three points.
    if (er > sr) {
        do {
            if (PointsX.size() >= maxPoints) {
                LOG_ERROR("piechart: a slice from %g to %g degrees needs too many points; it is not drawn\n", double(s),
                          double(e));
                return;
            }
            a += step;
            // The last step is clamped so the arc ends exactly at er.
            if (a > er)
                a = er;
            PointsX.push_back(cx + ArcOffset(std::cos, a, r));
            PointsY.push_back(cy + ArcOffset(std::sin, a, r));
        } while (a < er);
    }
    FillPolygon(PointsX.data(), PointsY.data(), PointsX.size(), color);
}

void PIECHART_CANVAS::FillPolygon(const int32_t* xs, const int32_t* ys, size_t n, uint32_t color)
{
    if (n < 3)
        return;
    int32_t miny = ys[0], maxy = ys[0];
    for (size_t i = 1; i < n; ++i) {
        if (ys[i] < miny)
            miny = ys[i];
        else if (ys[i] > maxy)
            maxy = ys[i];
    }
    // Each row from the lowest to the highest y collects where it crosses the non-horizontal
    // edges.
    for (int32_t y = miny; y <= maxy; ++y) {
        Crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t previous = i == 0 ? n - 1 : i - 1;
            int32_t y1 = ys[previous], y2 = ys[i], x1 = xs[previous], x2 = xs[i];
            if (y1 == y2)
                continue;
            if (y1 > y2) {
                std::swap(y1, y2);
                std::swap(x1, x2);
            }
            // An edge counts from its lower y up to, but not including, its upper y, so a shared
            // vertex counts once. On the last row, the upper end is counted instead, so the top
            // row is still filled.
            if ((y >= y1 && y < y2) || (y == maxy && y > y1 && y <= y2)) {
                // 64-bit on the way; the chart's coordinates keep every value within 32 bits.
                const int64_t along = (int64_t(65536) * (y - y1)) / (y2 - y1);
                Crossings.push_back(static_cast<int32_t>(along * (x2 - x1) + int64_t(65536) * x1));
            }
        }
        std::sort(Crossings.begin(), Crossings.end());
        for (size_t i = 0; i + 1 < Crossings.size(); i += 2)
            HorizontalSpan(RoundFixed(Crossings[i] + 1), RoundFixed(Crossings[i + 1] - 1), y, color);
    }
}

} // namespace GAME
