// Table-based trigonometry for the per-frame paths (light cones, fields of view): an 8192-entry
// sine table per turn and an approximate reciprocal from a 1024-entry table.
//
//   float s = FastSin(0.125f);                 // sin(pi / 4) from the table
//   float inverse = FastInverse(3.0f);         // about 1 / 3, within 0.1 %
//   if (FastCotHalfAngle(90.0f, scale)) ...    // scale about 1
#pragma once

#include <cstdint>

namespace GEOMETRY {

constexpr uint32_t FAST_SIN_TABLE_SIZE = 8192;

// Entry i (taken modulo 8192) of the sine table: sin(2 pi i / 8192) to six decimal places.
float FastSinTableEntry(uint32_t i);
// The table index of an angle in turns, rounded to the nearest 1/8192 of a turn: 1536 is added in
// single precision, where the lowest 13 mantissa bits then count 1/8192 steps.
uint32_t FastSinTableIndex(float turns);
// Sine and cosine of an angle in turns from the table; the cosine is the entry a quarter turn on.
float FastSin(float turns);
float FastCos(float turns);

// About 1 / x (relative error below 0.1 %): the reciprocal of the mantissa's top ten bits from a
// table, the exponent by integer subtraction. Negative x gives the negative reciprocal; zero,
// subnormal, infinite and NaN inputs get the exact quotient.
float FastInverse(float x);

// The cotangent of half a field of view given in degrees, from the tables: cos h x FastInverse
// (sin h) with h = fov x pi / 360. False (scale untouched) when the table sine is 0, where there
// is no cotangent.
bool FastCotHalfAngle(float fovDegrees, float& scale);

} // namespace GEOMETRY
