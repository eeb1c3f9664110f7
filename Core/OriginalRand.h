// The pseudo-random generator of the original platform's C runtime: x = x * 214013 + 2531011,
// bits 16 to 30 of x as the number (0 to 0x7FFF). Where a random sequence is part of the
// behaviour (animation noise, the order in which text glyphs appear), it must repeat exactly for
// the same seed: such code keeps its own generator instead of calling the C library's rand,
// whose sequence differs on this platform and whose state any other caller would move.
//
//   CORE::ORIGINAL_RAND random(seed);
//   const uint32_t r = random.Next();
#pragma once

#include <cstdint>

namespace CORE {

class ORIGINAL_RAND {
public:
    // The C runtime starts from seed 1.
    explicit ORIGINAL_RAND(uint32_t seed = 1) : state(seed) {}

    uint32_t Next()
    {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    }

private:
    uint32_t state;
};

} // namespace CORE
