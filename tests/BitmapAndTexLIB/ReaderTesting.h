// Shared helpers of the image-reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"

namespace TESTS {

// What one read through the reader list left behind.
struct READ_RESULT {
    bool result = false;
    BITMAP_STORAGE bitmap;
    std::string log;
};

// Hands bytes to the reader that the name's ending selects, capturing the log.
READ_RESULT ReadAs(const std::string& name, const std::vector<uint8_t>& bytes);

// The record's pixels as words, row 0 first.
std::vector<uint32_t> PixelsOf(const BITMAP_STORAGE& bitmap);

} // namespace TESTS
