// Averaging of packed 0xAARRGGBB words: all four channels in one 32-bit operation. Each halving
// rounds down per channel; the mask clears the bit that the shift moves into the channel below.
#pragma once

#include <cstdint>

inline uint32_t AveragePacked2(uint32_t a, uint32_t b)
{
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu);
}

// a top left, b top right, c bottom left, d bottom right of a 2 x 2 square; the diagonals are
// averaged first.
inline uint32_t AveragePacked4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return AveragePacked2(AveragePacked2(a, d), AveragePacked2(b, c));
}

// The average of a 4 x 4 block, as the average of its four 2 x 2 quadrants. rowStride counts
// words.
inline uint32_t AveragePacked4x4(const uint32_t* block, int rowStride)
{
    const uint32_t* r0 = block;
    const uint32_t* r1 = r0 + rowStride;
    const uint32_t* r2 = r1 + rowStride;
    const uint32_t* r3 = r2 + rowStride;
    const uint32_t topLeft = AveragePacked4(r0[0], r0[1], r1[0], r1[1]);
    const uint32_t topRight = AveragePacked4(r0[2], r0[3], r1[2], r1[3]);
    const uint32_t bottomLeft = AveragePacked4(r2[0], r2[1], r3[0], r3[1]);
    const uint32_t bottomRight = AveragePacked4(r2[2], r2[3], r3[2], r3[3]);
    return AveragePacked4(topLeft, topRight, bottomLeft, bottomRight);
}

// Bilinear blend of four packed colours, per channel in floats on the 0..1 scale: p00 and p01
// are the upper pair, p10 and p11 the lower one; fx moves right, fy down.
uint32_t BilinearSample(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, float fy, float fx);
