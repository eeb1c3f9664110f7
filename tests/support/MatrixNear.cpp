/*
 * Checks all sixteen elements with the non-fatal EXPECT_NEAR, so one call reports every element
 * that differs, not just the first.
 */
#include "support/MatrixNear.h"

#include <gtest/gtest.h>

namespace TESTS {

void ExpectMatrixNear(const GEOMETRY::MATRIX& actual, const GEOMETRY::MATRIX& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << "," << c;
}

} // namespace TESTS
