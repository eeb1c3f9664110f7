// Comparing colours that rendering produced: 0xAARRGGBB words whose channels may differ by a
// little where filtering or decoding rounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace TESTS {

// Every channel (alpha included) within tolerance of the expected one.
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance);

} // namespace TESTS
