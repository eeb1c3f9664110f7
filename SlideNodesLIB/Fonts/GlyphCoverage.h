// The coverage image of a rendered glyph as plain bytes, whatever layout FreeType gave it.
#pragma once

#include <cstdint>
#include <vector>

// FreeType's pixel modes that carry coverage.
constexpr int kPixelModeMono = 1; // one bit per pixel, leftmost pixel in the high bit
constexpr int kPixelModeGray = 2; // one byte per pixel, 0 to 255

// Fills `coverage` with rows x width bytes, the top row first, 0 (empty) to 255 (covered).
// FreeType images run downwards with a positive pitch and upwards with a negative one (the
// buffer then starts with the bottom row); |pitch| is the distance between rows and may include
// padding. 1-bit pixels become 0 or 255. False (coverage empty) for other pixel modes, or when
// |pitch| is too small for the width.
bool ReadGlyphCoverage(const uint8_t* buffer, uint32_t width, uint32_t rows, int32_t pitch, int pixelMode,
                       std::vector<uint8_t>& coverage);
