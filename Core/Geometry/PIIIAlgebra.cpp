#include "Core/Geometry/PIIIAlgebra.h"

#include <deque>

#include "Core/Geometry/Matrix.h"
#include "Wakeup.h"

using GEOMETRY::MATRIX;

namespace {

// Every routine computes into a local matrix and copies it out last, so an output that is also
// an input is read whole before it is written.

void PlainMultiply(const MATRIX& a, const MATRIX& b, MATRIX& o)
{
    MATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] +
                            a.m[row][2] * b.m[2][col] + a.m[row][3] * b.m[3][col];
    o = r;
}

void PlainMultiplyInPlace(MATRIX& a, const MATRIX& b) { PlainMultiply(a, b, a); }

void PlainPreMultiplyInPlace(MATRIX& a, const MATRIX& b) { PlainMultiply(b, a, a); }

// o3 = a3 x b3, everything outside the upper-left 3x3 part taken from `rest`.
void Product3x3(const MATRIX& a, const MATRIX& b, const MATRIX& rest, MATRIX& o)
{
    MATRIX r = rest;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row][col] =
                a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
    o = r;
}

void PlainMultiply3x3(const MATRIX& a, const MATRIX& b, MATRIX& o) { Product3x3(a, b, a, o); }

void PlainMultiply3x3InPlace(MATRIX& a, const MATRIX& b) { Product3x3(a, b, a, a); }

void PlainPreMultiply3x3InPlace(MATRIX& a, const MATRIX& b) { Product3x3(b, a, a, a); }

void PlainMultiplyAffine(const MATRIX& a, const MATRIX& b, MATRIX& o)
{
    MATRIX r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] +
                            a.m[row][2] * b.m[2][col] + a.m[row][3] * b.m[3][col];
        r.m[row][3] = a.m[row][3];
    }
    o = r;
}

// The inverse by cofactors: the adjugate is built from the 2x2 minors of rows 0-1 (s) and of
// rows 2-3 (c), the determinant is the first row of a times the first column of the adjugate,
// and every element is scaled by 1 / determinant. A singular matrix is not detected.
void PlainInvert(const MATRIX& src, MATRIX& o)
{
    const float(&a)[4][4] = src.m;
    const float s0 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const float s1 = a[0][0] * a[1][2] - a[0][2] * a[1][0];
    const float s2 = a[0][0] * a[1][3] - a[0][3] * a[1][0];
    const float s3 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    const float s4 = a[0][1] * a[1][3] - a[0][3] * a[1][1];
    const float s5 = a[0][2] * a[1][3] - a[0][3] * a[1][2];
    const float c0 = a[2][0] * a[3][1] - a[2][1] * a[3][0];
    const float c1 = a[2][0] * a[3][2] - a[2][2] * a[3][0];
    const float c2 = a[2][0] * a[3][3] - a[2][3] * a[3][0];
    const float c3 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
    const float c4 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
    const float c5 = a[2][2] * a[3][3] - a[2][3] * a[3][2];

    MATRIX adj(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3,
               -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
               a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3,
               -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3,

               -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1,
               a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
               -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1,
               a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1,

               a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0,
               -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
               a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0,
               -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0,

               -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0,
               a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
               -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0,
               a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0);

    const float det = a[0][0] * adj.m[0][0] + a[0][1] * adj.m[1][0] + a[0][2] * adj.m[2][0] +
                      a[0][3] * adj.m[3][0];
    const float scale = 1.0f / det;
    for (auto& row : adj.m)
        for (float& e : row)
            e *= scale;
    o = adj;
}

void PlainInvertInPlace(MATRIX& a) { PlainInvert(a, a); }

constexpr PIII_ALGEBRA PlainTable = {
    &PlainMultiply,
    &PlainMultiplyInPlace,
    &PlainPreMultiplyInPlace,
    &PlainMultiply3x3,
    &PlainMultiply3x3InPlace,
    &PlainPreMultiply3x3InPlace,
    &PlainMultiplyAffine,
    &PlainInvertInPlace,
    &PlainInvert,
};

// The acceleration-level stack: created empty at wake-up, freed at calm-down.
WAKEUP<std::deque<PIII_ALGEBRA::ACCELERATION_LEVEL>, -666> AccelerationLevels;

} // namespace

// Constant-initialised, so the table is in place before any other static initialisation runs.
const PIII_ALGEBRA* const PIII_ALGEBRA::pTable = &PlainTable;
