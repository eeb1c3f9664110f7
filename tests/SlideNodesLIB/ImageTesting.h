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

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Geometry/V3.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"

namespace IMAGE_TESTS {

constexpr uint32_t RED = 0xFF0000u, GREEN = 0x00FF00u, BLUE = 0x0000FFu, WHITE = 0xFFFFFFu;

constexpr const char* QUADS = "images\\quads.png";
constexpr const char* HOLE = "images\\hole.png";
constexpr const char* WIDE = "images\\wide.dds";
constexpr const char* LEFT_MASK = "masks\\left.png";
constexpr const char* BAND = "pictures\\band.png";

TESTS::PACKAGE_WRITER ImagePackage();

constexpr uint32_t BACKGROUND = 0u;       // the frame's clear colour, the manager's back colour
constexpr uint32_t NOTHING = 0xFF000000u; // the selection target where no item is

// The centres of a 2 x 2 item's quadrants at the origin: top left, top right, bottom left,
// bottom right.
extern const GEOMETRY::V3 QUADRANTS[4];

// Items on slides of the app's manager, drawn by its frame and read back where the camera shows
// their points. The show runs on a square back buffer of `side` pixels with the image package
// open.
class SlideFrameTest : public testing::Test {
protected:
    explicit SlideFrameTest(int32_t side = 64) : side(side) {}
    void SetUp() override;

    // Shows the item on a new slide of the app's manager.
    void ShowOnSlide(GAME::NODE* item);
    // A frame of the manager on its slides, read back.
    TESTS::PIXELS DrawnFrame();
    // The colour of the selection target under each point, after a frame that ran the pick pass
    // for a click (the frame before it drew the items: their pick uses that frame's alpha).
    std::vector<uint32_t> PickedAt(const std::vector<GEOMETRY::V3>& points);
    uint32_t At(const TESTS::PIXELS& pixels, const GEOMETRY::V3& point, bool rgb = true);
    // The colours at the four quadrant centres.
    std::vector<uint32_t> Quadrants(const TESTS::PIXELS& pixels, bool rgb = true);

    TESTS::NODE_TEST_APP app;

private:
    int32_t side;
};

} // namespace IMAGE_TESTS
