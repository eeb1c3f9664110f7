// Screenshots: the TARGA writer byte for byte, the capture of the frame presented last at the
// display mode's size, numbering that skips existing files, and the read-back of the back buffer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "HeadlessRender.h"
#include "Platform/D3D9/Adapter.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using RENDER::D9RENDER;
using testing::HasSubstr;

constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlack = 0xFF000000;

// A 24-bit TARGA file as WriteTarga writes it, read back top row first.
struct TARGA {
    // The whole file is held as a string, and the accessors below read header fields and pixels
    // from it in place.
    explicit TARGA(const std::string& path) : bytes(TESTS::ReadFileText(path)) {}

    // Besides the header bytes the writer sets, the length must be exactly 18 header bytes plus 3
    // per pixel, so a 2 x 2 image gives 30.
    bool Valid() const
    {
        return bytes.size() >= 18 && bytes[2] == 2 && Byte(16) == 24 && Byte(17) == 0 &&
               bytes.size() == 18 + size_t(Width()) * Height() * 3;
    }
    uint8_t Byte(size_t at) const { return static_cast<uint8_t>(bytes[at]); }
    // Width and height are two-byte little-endian values, at bytes 12 and 13 and at bytes 14 and
    // 15.
    uint32_t Width() const { return Byte(12) | Byte(13) << 8; }
    uint32_t Height() const { return Byte(14) | Byte(15) << 8; }
    // 0xFFRRGGBB of the pixel at (x, y), y counted from the top.
    uint32_t Pixel(uint32_t x, uint32_t y) const
    {
        // Rows are stored bottom first, so row y from the top is file row Height - 1 - y. Each
        // pixel's three bytes go into the low, middle and high colour bytes. For 2 x 2, pixel (0,
        // 0) is at 18 + (1 * 2 + 0) * 3 = 24.
        const size_t at = 18 + (size_t(Height() - 1 - y) * Width() + x) * 3;
        return 0xFF000000u | Byte(at + 2) << 16 | Byte(at + 1) << 8 | Byte(at);
    }

    std::string bytes;
};

TEST(WriteTarga, TwoByTwoImageIsThirtyBytesBottomRowFirst)
{
    TESTS::TEMP_FOLDER folder;
    TESTS::SCOPED_CURRENT_FOLDER current{folder.Path()};
    TESTS::LOG_CAPTURE log;
    const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};  // red over blue
    // The shots folder does not exist yet, so WriteTarga must create it before writing.
    D9RENDER::WriteTarga(2, 2, pixels, "shots/two.tga");

    const std::string bytes = TESTS::ReadFileText(folder / "shots/two.tga");
    const std::string expected("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0"
                               "\xFF\0\0\xFF\0\0"
                               "\0\0\xFF\0\0\xFF",
                               30);
    // The whole file is compared, so any extra or missing byte fails the test.
    EXPECT_EQ(bytes, expected);
    EXPECT_THAT(log.Text(), HasSubstr("shots/two.tga: written: Truevision TARGA, 2x2 (24-bit true color)\n"));
}

TEST(WriteTarga, RefusedImagesLeaveNoFile)
{
    TESTS::TEMP_FOLDER folder;
    TESTS::SCOPED_CURRENT_FOLDER current{folder.Path()};
    folder.WriteFile("file", "not a folder");
    struct CASE {
        const char* what;
        std::string path;
        int32_t width, height;
        size_t pixels;
    };
    // A width of 70000 is more than the two-byte width field can hold, and 5 pixels fall short of
    // the 3 x 2 = 6 the image needs.
    const CASE cases[] = {
        {"folder is a file", "file/shot.tga", 2, 2, 4},
        {"too few pixels", "few.tga", 3, 2, 5},
        {"wider than the header holds", "wide.tga", 70000, 1, 70000},
        {"negative height", "negative.tga", 1, -1, 4},
        {"outside the current folder", folder / "absolute.tga", 2, 2, 4},
    };
    for (const CASE& c : cases) {
        TESTS::LOG_CAPTURE log;
        D9RENDER::WriteTarga(c.width, c.height, std::vector<uint32_t>(c.pixels, kBlue), c.path);
        EXPECT_EQ(log.Count(c.path + ": WriteTarga() failed\n"), 1u) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
    }
}

class ScreenshotTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override
    {
        // A 16 x 12 desktop over an 8 x 6 back buffer means a capture at display size has the
        // frame in its top-left corner and black around it. ScreenshotNumber is static, so it is
        // set to 0 for each test.
        overrides.desktopMode = D3DDISPLAYMODE{16, 12, 60, D3DFMT_X8R8G8B8};
        Start(8, 6);
        D9RENDER::ScreenshotNumber = 0;
    }

    // Blue with a green top-left quarter, presented.
    void PresentFrame() const
    {
        ClearBackBuffer(kBlue);
        // {0, 0, 4, 3} is the top-left quarter of the 8 x 6 back buffer.
        const D3DRECT quarter = {0, 0, 4, 3};
        ClearBackBuffer(kGreen, &quarter);
        Present();
    }

    TESTS::TEMP_FOLDER folder;
    // Members are built in declaration order, so folder exists before current switches into it and
    // is destroyed after current leaves it.
    TESTS::SCOPED_CURRENT_FOLDER current{folder.Path()};
};

TEST_F(ScreenshotTest, CapturesTheFramePresentedLastAtTheDisplayModeSize)
{
    PresentFrame();
    ClearBackBuffer(kBlack);  // drawn after the presentation: not in the capture
    TESTS::LOG_CAPTURE log;
    Render()->SaveScreenshot();
    // The logged name has a double slash, while the same file opens through the single-slash path
    // below.
    EXPECT_THAT(log.Text(), HasSubstr("screenshots//ss000000.tga: written: Truevision TARGA, 16x12 (24-bit true color)\n"));

    const TARGA shot("screenshots/ss000000.tga");
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.Width(), 16u);
    EXPECT_EQ(shot.Height(), 12u);
    struct PROBE {
        uint32_t x, y;
        D3DCOLOR color;
    };
    // The green quarter ends at (3, 2) and blue fills the rest of the 8 x 6 frame. Any pixel with
    // x from 8 or y from 6 on is black.
    const PROBE probes[] = {{0, 0, kGreen}, {3, 2, kGreen}, {4, 0, kBlue}, {0, 3, kBlue}, {7, 5, kBlue},
                            {8, 0, kBlack}, {0, 6, kBlack}, {15, 11, kBlack}};
    for (const PROBE& probe : probes)
        EXPECT_EQ(shot.Pixel(probe.x, probe.y), probe.color) << probe.x << ", " << probe.y;

    // The desktop grew: the next capture has the new size.
    D3D9::AdapterOverrides larger = overrides;
    // Only the adapter's desktop mode changes, with no reset, yet the next capture is 20 x 14 and
    // ScreenshotPixels grows to 280 entries.
    larger.desktopMode = D3DDISPLAYMODE{20, 14, 60, D3DFMT_X8R8G8B8};
    D3D9::SetAdapterOverrides(larger);
    Render()->SaveScreenshot();
    const TARGA grown("screenshots/ss000001.tga");
    ASSERT_TRUE(grown.Valid());
    EXPECT_EQ(grown.Width(), 20u);
    EXPECT_EQ(grown.Height(), 14u);
    EXPECT_EQ(grown.Pixel(0, 0), kGreen);
    EXPECT_EQ(Render()->ScreenshotPixels.size(), 20u * 14u);
}

// The request is served at the next presentation, before the frame is presented: the file
// shows the frame presented before it.
TEST_F(ScreenshotTest, ARequestIsServedAtTheNextEndOfFrame)
{
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = true;
    clear.Color = kGreen;
    // The first EndFrame presents the green clear. The blue clear is still unpresented when the
    // request is served, so the file shows green.
    Render()->Clear(&clear);
    Render()->EndFrame();
    clear.Color = kBlue;
    Render()->Clear(&clear);
    Render()->bScreenshotRequested = true;
    Render()->EndFrame();
    EXPECT_FALSE(Render()->bScreenshotRequested);
    const TARGA shot("screenshots/ss000000.tga");
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.Pixel(0, 0), kGreen);
    EXPECT_EQ(shot.Pixel(8, 0), kBlack);

    Render()->EndFrame();  // served once
    EXPECT_FALSE(std::filesystem::exists("screenshots/ss000001.tga"));
}

TEST_F(ScreenshotTest, NumberingSkipsExistingFilesAndNeverLooksBack)
{
    folder.WriteFile("screenshots/ss000000.tga", "taken earlier");
    folder.WriteFile("screenshots/ss000001.tga", "taken earlier");
    PresentFrame();
    Render()->SaveScreenshot();
    // Numbers 0 and 1 are taken, so the shot lands on 2 and the counter moves past it to 3.
    EXPECT_TRUE(TARGA("screenshots/ss000002.tga").Valid());
    EXPECT_EQ(D9RENDER::ScreenshotNumber, 3);
    EXPECT_EQ(D9RENDER::ScreenshotName, "screenshots//ss000002.tga");

    // A freed lower number is not probed again.
    std::filesystem::remove("screenshots/ss000000.tga");
    // The counter only moves forward, so the freed 0 is not reused.
    Render()->SaveScreenshot();
    EXPECT_TRUE(TARGA("screenshots/ss000003.tga").Valid());
    EXPECT_FALSE(std::filesystem::exists("screenshots/ss000000.tga"));
    EXPECT_EQ(TESTS::ReadFileText("screenshots/ss000001.tga"), "taken earlier");
}

TEST_F(ScreenshotTest, GivesUpAfterTheLastNumberAndStartsOver)
{
    folder.WriteFile("screenshots/ss014999.tga", "taken earlier");
    folder.WriteFile("screenshots/ss015000.tga", "taken earlier");
    // Starting at 14999 with 14999 and 15000 taken, the search ends at 15000 with an error. The
    // counter goes back to 0 and nothing is written, so the folder still holds only its two files.
    D9RENDER::ScreenshotNumber = 14999;
    PresentFrame();
    TESTS::LOG_CAPTURE log;
    Render()->SaveScreenshot();
    EXPECT_THAT(log.Text(), HasSubstr("ERROR"));
    EXPECT_THAT(log.Text(), HasSubstr("screenshots//ss015000.tga: too many screenshots\n"));
    EXPECT_EQ(D9RENDER::ScreenshotNumber, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("screenshots"), {}), 2);

    // Starting over finds the free numbers below.
    Render()->SaveScreenshot();
    // After the counter is reset to 0, the next shot finds 0 free.
    EXPECT_TRUE(TARGA("screenshots/ss000000.tga").Valid());
}

// The current folder may be an unpacked presentation's: a "screenshots" link that leads out of
// it, or a link in place of the next free name, makes the screenshot fail with its error lines;
// nothing is written and the link stays as it was.
TEST_F(ScreenshotTest, AScreenshotIsNeverWrittenThroughALinkOrOutsideTheCurrentFolder)
{
    TESTS::TEMP_FOLDER elsewhere;
    struct CASE {
        const char* link;
        std::string target;
        const char* reason;
    };
    // The first case makes screenshots a link leading out of the temporary folder. The second
    // plants a link at the first free file name, pointing elsewhere.
    const CASE cases[] = {
        {"screenshots", elsewhere.Path(), "a folder on the way lies outside the presentation's folder"},
        {"screenshots/ss000000.tga", elsewhere / "planted.tga", "the name is a symbolic link"},
    };
    PresentFrame();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.link);
        const std::filesystem::path link(c.link);
        // For the second case the screenshots folder is made first, so the link can sit inside it.
        if (link.has_parent_path())
            std::filesystem::create_directories(link.parent_path());
        ASSERT_EQ(symlink(c.target.c_str(), c.link), 0);
        // Each case starts at number 0, so the search meets the link on its first probe.
        D9RENDER::ScreenshotNumber = 0;
        TESTS::LOG_CAPTURE log;
        Render()->SaveScreenshot();
        EXPECT_EQ(log.Count("screenshots//ss000000.tga: not written: " + std::string(c.reason) + "\n"), 1u)
            << log.Text();
        EXPECT_EQ(log.Count("screenshots//ss000000.tga: WriteTarga() failed\n"), 1u);
        EXPECT_TRUE(TESTS::ListEntries(elsewhere.Path()).empty());
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(c.link)));
        // Nothing reached the link's target and the link stays as it was. It is removed so the
        // next case starts clean.
        std::filesystem::remove(c.link);
    }
}

TEST_F(ScreenshotTest, SixteenBitDisplayModeWritesNoFile)
{
    PresentFrame();
    D3D9::AdapterOverrides sixteen = overrides;
    sixteen.desktopMode = D3DDISPLAYMODE{16, 12, 60, D3DFMT_R5G6B5};
    D3D9::SetAdapterOverrides(sixteen);
    TESTS::LOG_CAPTURE log;
    Render()->SaveScreenshot();
    EXPECT_EQ(log.Count("d9: screenshots are not supported in 16-bit mode\n"), 1u);
    // The 16-bit mode is refused before any folder is made and without using up a number.
    EXPECT_FALSE(std::filesystem::exists("screenshots"));
    EXPECT_EQ(D9RENDER::ScreenshotNumber, 0);
}

class ReadScreenTest : public TESTS::HEADLESS_RENDER_TEST {};

TEST_F(ReadScreenTest, GrowsASmallVectorAndReadsTopRowFirst)
{
    Start(8, 6);
    ClearBackBuffer(kBlue);
    const D3DRECT topRow = {0, 0, 8, 1};
    ClearBackBuffer(kGreen, &topRow);
    struct CASE {
        size_t given, expected;
    };
    // The vector grows to 8 x 6 = 48 entries when it is smaller, and keeps its size when it is
    // larger: 60 stays 60.
    for (const CASE c : {CASE{0, 48}, CASE{3, 48}, CASE{48, 48}, CASE{60, 60}}) {
        std::vector<uint32_t> pixels(c.given, 0x12345678);
        ASSERT_TRUE(Render()->ReadScreen(pixels, 0, 0)) << c.given;
        ASSERT_EQ(pixels.size(), c.expected) << c.given;
        EXPECT_EQ(pixels[0], kGreen);
        EXPECT_EQ(pixels[7], kGreen);
        EXPECT_EQ(pixels[8], kBlue);
        EXPECT_EQ(pixels[47], kBlue);
        if (c.expected > 48) {
            EXPECT_EQ(pixels[48], 0x12345678u);  // beyond the image: untouched
        }
    }
}

TEST_F(ReadScreenTest, SixteenBitBackBufferIsRefusedAndUnlocked)
{
    overrides.desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_R5G6B5};
    Start(8, 6);
    std::vector<uint32_t> pixels;
    for (int round = 0; round < 2; ++round) {  // the second lock works only after an unlock
        TESTS::LOG_CAPTURE log;
        EXPECT_FALSE(Render()->ReadScreen(pixels, 0, 0));
        EXPECT_EQ(log.Count("d9: screenshots are not supported in 16-bit mode\n"), 1u);
    }
    // A refused read leaves the vector as it was given, empty here.
    EXPECT_TRUE(pixels.empty());
}

TEST_F(ReadScreenTest, MultisampledBackBufferCannotBeLocked)
{
    const std::vector<UINT>& counts = D3D9::AdapterLimits().sampleCounts;
    // Takes the first even sample count up to 16 and asks for half of it as nAntialiasing. The
    // test is skipped when the adapter offers no such count.
    const auto even = std::find_if(counts.begin(), counts.end(), [](UINT n) { return n % 2 == 0 && n <= 16; });
    if (even == counts.end())
        GTEST_SKIP() << "no even sample count";
    RENDER::VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(8, 6);
    settings.nAntialiasing = static_cast<int32_t>(*even / 2);
    Start(settings);
    ASSERT_NE(Render()->Antialiasing, 0);
    std::vector<uint32_t> pixels;
    // The read fails on the multisampled back buffer and leaves the vector empty.
    EXPECT_FALSE(Render()->ReadScreen(pixels, 0, 0));
    EXPECT_TRUE(pixels.empty());
}

} // namespace
