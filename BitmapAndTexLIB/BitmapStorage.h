// BITMAP_STORAGE, the in-memory image that every image reader fills and that texture building
// consumes. The record is a plain value owned by whoever declared it; a reader writes into a
// record that its caller constructed.
#pragma once

#include <cstdint>
#include <vector>

struct BITMAP_STORAGE {
    uint32_t Type = 0;      // 2 = 2D image, 3 = volume, 12 = cube map
    uint32_t Format = 0;    // pixel-format code; 0 until a reader has accepted a file's header
    uint32_t Width = 0;     // in pixels
    uint32_t Height = 0;    // in pixels
    uint32_t Reserved = 0;  // set to 0 by every reader, read by nobody
    std::vector<uint8_t> Pixels;

    // Every field 0 and no pixel storage.
    BITMAP_STORAGE() = default;

    // Releases the pixel storage (not only its contents); the other fields keep their values.
    void FreePixels();
};
