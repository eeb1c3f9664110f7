// The 8192-entry sine table behind the light cones' cosines, computed by the compiler into
// read-only data.

#include <cstdint>
#include <cstring>

#include "Render/LightRegistry.h"

namespace RENDER {

namespace {

constexpr uint32_t TABLE_SIZE = 8192;
constexpr double PI = 3.14159265358979323846;

// Taylor series; the argument is kept within [-pi, pi], where 30 terms are far more than a double
// can hold.
constexpr double SeriesSin(double x)
{
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr float RoundToSixDecimals(double value)
{
    const double scaled = value * 1e6;
    const long long units = scaled >= 0 ? (long long)(scaled + 0.5) : -(long long)(-scaled + 0.5);
    return float(double(units) / 1e6);
}

struct SINE_TABLE {
    float Entry[TABLE_SIZE] = {};
};

constexpr SINE_TABLE MakeSineTable()
{
    SINE_TABLE table;
    for (uint32_t i = 0; i < TABLE_SIZE; ++i) {
        const int32_t turn = i > TABLE_SIZE / 2 ? int32_t(i) - int32_t(TABLE_SIZE) : int32_t(i);
        table.Entry[i] = RoundToSixDecimals(SeriesSin(2.0 * PI * turn / TABLE_SIZE));
    }
    return table;
}

constexpr SINE_TABLE SineTable = MakeSineTable();

} // namespace

float SineTableEntry(uint32_t i) { return SineTable.Entry[i % TABLE_SIZE]; }

// x / 2pi + 1536.25 lies in [1024, 2048) for any cone angle, where one unit of the lowest 13
// mantissa bits is 1/8192: those bits are the rounded table index of x, plus the quarter turn
// (2048) that turns the sine into a cosine.
float TableCos(float x)
{
    const float shifted = x * 0.159155f + 1536.25f;
    uint32_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return SineTable.Entry[bits & (TABLE_SIZE - 1)];
}

} // namespace RENDER
