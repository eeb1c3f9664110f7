// Comparing matrices element by element within a tolerance, so that a failure names the row and
// column that differ.
//
//   TESTS::ExpectMatrixNear(node->World, MATRIX().Translation(V3(1, 2, 3)));
#pragma once

#include "Core/Geometry/Matrix.h"

namespace TESTS {

void ExpectMatrixNear(const GEOMETRY::MATRIX& actual, const GEOMETRY::MATRIX& expected, float tolerance = 1e-5f);

} // namespace TESTS
