/*
 * Compares two 0xAARRGGBB words one byte-channel at a time and fails with both words in hex at the
 * first channel that is off by more than the tolerance.
 */
#include "support/ColorCompare.h"

#include <cstdio>
#include <cstdlib>

namespace TESTS {

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Shifts 0, 8, 16 and 24 select blue, green, red and alpha.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X instead of 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace TESTS
