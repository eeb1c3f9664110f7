// The images of the image and picture tests, in one package:
// - "images\quads.png": 8 x 8, four single-colour 4 x 4 quadrants (one DXT block each, in
//   colours that 5:6:5 keeps exactly): red top left, green top right, blue bottom left, white
//   bottom right;
// - "images\hole.png": the same with the top-left quadrant fully transparent;
// - "images\wide.dds": a 512 x 256 DXT1 texture, loaded without building;
// - "masks\left.png": 8 x 8 white, its left half fully transparent;
// - "pictures\band.png": 300 x 200 blue with a red band in its 60 rightmost columns and a green
//   one in its 40 bottom rows (left of the red one), padded to 512 x 256 as a texture.
#pragma once

#include <cstdint>

#include "support/PackageWriter.h"

namespace IMAGE_TESTS {

constexpr uint32_t RED = 0xFF0000u, GREEN = 0x00FF00u, BLUE = 0x0000FFu, WHITE = 0xFFFFFFu;

constexpr const char* QUADS = "images\\quads.png";
constexpr const char* HOLE = "images\\hole.png";
constexpr const char* WIDE = "images\\wide.dds";
constexpr const char* LEFT_MASK = "masks\\left.png";
constexpr const char* BAND = "pictures\\band.png";

TESTS::PACKAGE_WRITER ImagePackage();

} // namespace IMAGE_TESTS
