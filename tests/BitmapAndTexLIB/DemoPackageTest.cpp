// The demo presentation that the build draws and packs (build/demo.qsx): every file of
// samples/demo and every drawn picture is in it under the name the player looks up, and each
// picture decodes through the player's own readers at the size the show is laid out for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/ReadBitmap.h"
#include "vfs/Root.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

class DemoPackage : public testing::Test {
protected:
    DemoPackage() { root.OpenPackage(ORVANTA_DEMO_PACKAGE); }

    BITMAP_STORAGE Picture(const std::string& name)
    {
        BITMAP_STORAGE picture;
        EXPECT_TRUE(BITMAPIO::ReadBitmapFile(name, picture, false, root)) << name;
        return picture;
    }

    VFS::ROOT root;
};

} // namespace

TEST_F(DemoPackage, HoldsEveryFileOfTheDemoFolderUnderBackslashNames)
{
    ASSERT_TRUE(root.HasPackage());
    VFS::ZIP_ISTREAM& package = *root.GetPackage();
    for (size_t i = 0; i < package.GetEntryCount(); ++i)
        EXPECT_EQ(package.GetEntryName(i).find('/'), std::string::npos) << package.GetEntryName(i);

    size_t sourceFiles = 0;
    const fs::path source = ORVANTA_DEMO_SOURCE;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(source)) {
        if (!file.is_regular_file())
            continue;
        // Names starting with '.' (editor and version-control files) are not packed.
        std::string name;
        bool hidden = false;
        for (const fs::path& part : file.path().lexically_relative(source)) {
            name += (name.empty() ? "" : "\\") + part.string();
            hidden = hidden || part.string().rfind('.', 0) == 0;
        }
        if (hidden)
            continue;
        std::vector<uint8_t> packed;
        ASSERT_TRUE(package.ReadEntry(name, packed)) << name;
        EXPECT_EQ(packed, FileBytes(file.path())) << name;
        ++sourceFiles;
    }
    EXPECT_GE(sourceFiles, 1u); // at least the description
}

TEST_F(DemoPackage, EveryPictureDecodesAtItsSize)
{
    struct PICTURE {
        const char* name;
        uint32_t width, height;
    };
    const PICTURE pictures[] = {
        {"Splash.jpg", 1024, 512},
        {"LoadbarBG.jpg", 512, 16},
        {"Loadbar.jpg", 512, 16},
        {"desc\\desc.bmp", 176, 88},
        {"images\\title_bg.jpg", 1024, 512},
        {"images\\stage_bg.jpg", 1024, 512},
        {"images\\finale_bg.jpg", 1024, 512},
        {"images\\landscape.jpg", 512, 256},
        {"images\\chart.png", 512, 512},
        {"images\\planet.png", 512, 512},
        {"images\\button_next.png", 1024, 128},
    };
    ASSERT_TRUE(root.HasPackage());
    for (const PICTURE& expected : pictures) {
        // Package only: nothing beside the package may stand in for a missing entry.
        EXPECT_NE(root.GetPackage()->FindEntry(expected.name), nullptr) << expected.name;
        BITMAP_STORAGE picture = Picture(expected.name);
        EXPECT_EQ(picture.Width, expected.width) << expected.name;
        EXPECT_EQ(picture.Height, expected.height) << expected.name;
        EXPECT_EQ(picture.Pixels.size(), size_t(expected.width) * expected.height * 4) << expected.name;
    }
}

// The button shows one quarter of its strip per state: each quarter must be a picture of its
// own, surrounded by transparency so that filtering at a quarter's edge picks up nothing of
// its neighbour.
TEST_F(DemoPackage, ButtonStripHasFourDistinctFramesWithClearEdges)
{
    BITMAP_STORAGE strip = Picture("images\\button_next.png");
    ASSERT_EQ(strip.Width, 1024u);
    ASSERT_EQ(strip.Height, 128u);
    const uint32_t frameWidth = strip.Width / 4;
    auto pixel = [&](uint32_t x, uint32_t y) { return strip.GetPixel(uint64_t(y) * strip.Width + x); };

    double mean[4][3] = {};
    for (uint32_t frame = 0; frame < 4; ++frame) {
        const uint32_t left = frame * frameWidth, right = left + frameWidth - 1;
        for (uint32_t y = 0; y < strip.Height; ++y) {
            EXPECT_EQ(pixel(left, y) >> 24, 0u) << "frame " << frame << " row " << y;
            EXPECT_EQ(pixel(right, y) >> 24, 0u) << "frame " << frame << " row " << y;
        }
        double weight = 0;
        for (uint32_t y = 0; y < strip.Height; ++y) {
            for (uint32_t x = left; x <= right; ++x) {
                uint32_t p = pixel(x, y);
                double alpha = (p >> 24) / 255.0;
                for (int c = 0; c < 3; ++c)
                    mean[frame][c] += alpha * ((p >> (16 - 8 * c)) & 0xFF);
                weight += alpha;
            }
        }
        ASSERT_GT(weight, frameWidth * strip.Height * 0.25) << "frame " << frame << " is mostly empty";
        for (double& channel : mean[frame])
            channel /= weight;
    }
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            double distance = std::hypot(mean[a][0] - mean[b][0], mean[a][1] - mean[b][1], mean[a][2] - mean[b][2]);
            EXPECT_GT(distance, 8.0) << "frames " << a << " and " << b << " look alike";
        }
    }
}

// The planet's ring passes in front of the planet and behind it. Wherever it shows it must be as
// solid as its colour (0.9): a ring drawn as two halves meets itself in a seam at its two ends,
// where the smoothed edges of both halves let the dark background through.
TEST_F(DemoPackage, PlanetRingShowsWithoutASeamAlongItsWholeLength)
{
    BITMAP_STORAGE planet = Picture("images\\planet.png");
    ASSERT_EQ(planet.Width, 512u);
    ASSERT_EQ(planet.Height, 512u);
    // The ring's middle line: an ellipse of 222 x 54 around the planet's centre, turned by
    // -0.35 rad, in front of the planet where its own y runs downward.
    const double cx = 250, cy = 266, radius = 140, tilt = -0.35;
    uint32_t weakest = 255;
    double weakestAngle = 0;
    for (int step = 0; step < 3600; ++step) {
        const double angle = step * 2 * M_PI / 3600;
        const double fx = 222 * std::cos(angle), fy = 54 * std::sin(angle);
        if (fy < 0 && std::hypot(fx, fy) < radius + 2)
            continue; // behind the planet
        const double x = cx + fx * std::cos(tilt) - fy * std::sin(tilt);
        const double y = cy + fx * std::sin(tilt) + fy * std::cos(tilt);
        const uint32_t alpha = planet.GetPixel(uint64_t(y) * planet.Width + uint64_t(x)) >> 24;
        if (alpha < weakest) {
            weakest = alpha;
            weakestAngle = angle;
        }
    }
    EXPECT_GE(weakest, 228u) << "at " << weakestAngle << " rad along the ring";
}
