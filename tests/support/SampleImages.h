// A small valid file of every image format and its main variants (paletted, run-length,
// interlaced, progressive), 13 x 7 pixels: the starting points of the readers' robustness tests
// and of the fuzz targets' seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTS {

struct SAMPLE_IMAGE {
    std::string name; // with the format's ending: "rgb.bmp", "rle.tga", ...
    std::vector<uint8_t> file;
};

std::vector<SAMPLE_IMAGE> SampleImages();

} // namespace TESTS
