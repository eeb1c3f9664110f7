// The 8192-entry sine table behind the light cones' cosines and the cameras' fields of view,
// computed by the compiler into read-only data, and the reciprocal table.

#include "Core/Geometry/FastTrig.h"

#include <cmath>
#include <cstring>

namespace GEOMETRY {

namespace {

constexpr uint32_t TABLE_SIZE = FAST_SIN_TABLE_SIZE;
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

// Entry i: the bits of 1 / (1 + (i + 0.5) / 1024), the reciprocal of the middle of the i-th
// tenth-bit step of a mantissa in [1, 2).
struct INVERSE_TABLE {
    uint32_t Bits[1024] = {};
};

INVERSE_TABLE MakeInverseTable()
{
    INVERSE_TABLE table;
    for (uint32_t i = 0; i < 1024; ++i) {
        const float inverse = float(1.0 / (1.0 + (double(i) + 0.5) / 1024.0));
        std::memcpy(&table.Bits[i], &inverse, sizeof(uint32_t));
    }
    return table;
}

const INVERSE_TABLE InverseTable = MakeInverseTable();

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

float FastSinTableEntry(uint32_t i)
{
    return SineTable.Entry[i % TABLE_SIZE];
}

uint32_t FastSinTableIndex(float turns)
{
    return BitsOf(turns + 1536.0f) & (TABLE_SIZE - 1);
}

float FastSin(float turns)
{
    return SineTable.Entry[FastSinTableIndex(turns)];
}

float FastCos(float turns)
{
    return SineTable.Entry[(FastSinTableIndex(turns) + TABLE_SIZE / 4) & (TABLE_SIZE - 1)];
}

float FastInverse(float x)
{
    if (!std::isnormal(x))
        return 1.0f / x;
    if (x < 0.0f)
        return -FastInverse(-x);
    const uint32_t bits = BitsOf(x);
    // x = 2^e m with m in [1, 2): 1 / x = 2^-e (1 / m), the exponent taken off the table's bits.
    const uint32_t exponentShift = (bits & 0x7F800000u) - 0x3F800000u;
    const uint32_t resultBits = InverseTable.Bits[(bits >> 13) & 1023u] - exponentShift;
    float result = 0.0f;
    std::memcpy(&result, &resultBits, sizeof(result));
    return result;
}

bool FastCotHalfAngle(float fovDegrees, float& scale)
{
    const float turns = fovDegrees / 720.0f; // half the angle, in turns
    const float sine = FastSin(turns);
    if (sine == 0.0f || !std::isfinite(turns))
        return false;
    scale = FastCos(turns) * FastInverse(sine);
    return true;
}

} // namespace GEOMETRY
