#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"

#include <cstdint>

int NextPowerOfTwo(int n)
{
    // Smearing the highest bit of n - 1 into every lower bit and adding one; done unsigned so
    // that 0 wraps to all ones and comes back as 0.
    uint32_t v = static_cast<uint32_t>(n) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int NearestPowerOfTwo(int n)
{
    // 64-bit so that doubling past the largest int cannot wrap.
    int64_t p = 1;
    while (p < n)
        p *= 2;
    if (p - n > n - p / 2)
        return static_cast<int>(p / 2);
    return static_cast<int>(p);
}

bool power_of_2(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}
