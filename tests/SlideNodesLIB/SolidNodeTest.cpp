// The solid and gradient items: colours drawn by the slide manager's frame and read back, cut by a
// mask, their pick colours from the frame's pick pass; colour setters and getters, rebuilds,
// resizing, copies and hit tests.
//
// The harness camera stands at (0, -4, 0) looking along +y: the world point (x, 0, z) is at the
// pointer position (x / 4, z / 4), and on the 64 x 64 back buffer one world unit is 8 pixels.

#include <gtest/gtest.h>

#include <cmath>

#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::GRADIENT_NODE;
using GAME::SOLID_NODE;
using GEOMETRY::V3;

constexpr float PI = 3.14159265358979f;
constexpr const char* RIGHT_MASK = "masks\\right.png";
constexpr uint32_t NOTHING = 0xFF000000u; // the selection target where no item is

// A solid that counts how often its geometry is built.
struct COUNTING_SOLID : SOLID_NODE {
    using SOLID_NODE::SOLID_NODE;
    void GetCornerColors(GAME::QUAD_COLORS& colors) const override
    {
        ++Builds;
        SOLID_NODE::GetCornerColors(colors);
    }
    mutable int Builds = 0;
};

// Each channel within `tolerance` of the expected 0xRRGGBB.
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return testing::AssertionSuccess();
}

class SolidNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        std::vector<uint32_t> mask(8 * 8);
        for (uint32_t i = 0; i < mask.size(); ++i)
            mask[i] = (i % 8 < 4 ? 0u : 0xFF000000u) | 0xFFFFFFu;
        TESTS::PACKAGE_WRITER package;
        package.Add(RIGHT_MASK, TESTS::WritePngOfPixels(8, 8, mask, true));
        app.OpenPackage(package);
        slide = app.Manager.CreateSlide("s", V3(), false, nullptr);
    }
    template <class ITEM> ITEM* Show(const REF_PTR<ITEM>& item)
    {
        slide->Link(item.get());
        return item.get();
    }
    TESTS::PIXELS Frame()
    {
        app.RunFrame();
        return app.ReadPixels();
    }
    // The selection target under the point after a frame whose pick pass a click asked for.
    uint32_t PickedAt(const V3& point)
    {
        app.RunFrame();
        app.Manager.Input.OnLeftButtonDown(0, 0);
        app.RunFrame();
        float pointer[2];
        app.Camera.Project(pointer, point);
        return app.Manager.GetPickColor(pointer[0], pointer[1]);
    }
    bool Hits(GAME::NODE* item, const V3& point)
    {
        float pointer[2];
        app.Camera.Project(pointer, point);
        return item->HitTest(pointer[0], pointer[1]);
    }

    TESTS::NODE_TEST_APP app;
    GAME::SLIDE_NODE* slide = nullptr;
};

// Colour x multiply colour x alpha; cut by the mask; the pick pass paints the pick ID where the
// solid is drawn, and only there.
TEST_F(SolidNodeTest, ASolidIsDrawnInItsColourAndPicked)
{
    SOLID_NODE* solid = Show(app.Make<SOLID_NODE>("solid", 2.0f, 2.0f, V3(1.0f, 0.5f, 1.0f)));
    solid->SetMultColor(V3(1.0f, 1.0f, 0.5f));
    solid->SetTransparency(0.5f, 0.0f, 0.0f);
    EXPECT_TRUE(Near(app.RgbAt(Frame(), V3()), 0x804040u, 1));

    solid->SetTransparency(1.0f, 0.0f, 0.0f);
    solid->LoadMask(RIGHT_MASK);
    solid->SetMaskEnable(true);
    EXPECT_EQ(solid->GetGeometry()->GetFormat(), 28);
    const TESTS::PIXELS masked = Frame();
    EXPECT_TRUE(Near(app.RgbAt(masked, V3(0.5f, 0, 0)), 0xFF8080u, 1));
    EXPECT_EQ(app.RgbAt(masked, V3(-0.5f, 0, 0)), 0u);
    solid->SetMaskEnable(false);
    EXPECT_EQ(solid->GetGeometry()->GetFormat(), 2);

    solid->bPolygonSelection = true;
    solid->SetPressAction("s", "Press");
    EXPECT_EQ(PickedAt(V3(0.5f, 0, 0.5f)), solid->PickId);
    EXPECT_EQ(PickedAt(V3(1.5f, 0, 0)), NOTHING);
}

// Red, green, blue and white at the upper left, upper right, lower right and lower left; the
// centre on the diagonal shows the mean of green and white. Index 2 changes the lower right only.
TEST_F(SolidNodeTest, AGradientBlendsItsCornerColours)
{
    const std::vector<V3> colours = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 1, 1)};
    GRADIENT_NODE* gradient = Show(app.Make<GRADIENT_NODE>("g", 6.0f, 6.0f, colours));
    const V3 corners[4] = {V3(-2.9f, 0, 2.9f), V3(2.9f, 0, 2.9f), V3(2.9f, 0, -2.9f), V3(-2.9f, 0, -2.9f)};
    TESTS::PIXELS frame = Frame();
    const uint32_t expected[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(app.RgbAt(frame, corners[i]), expected[i], 12)) << i;
    EXPECT_TRUE(Near(app.RgbAt(frame, V3()), 0x80FF80u, 1));

    gradient->SetColor(255, 255, 0, 2);
    frame = Frame();
    EXPECT_TRUE(Near(app.RgbAt(frame, corners[2]), 0xFFFF00u, 12));
    for (int i : {0, 1, 3})
        EXPECT_TRUE(Near(app.RgbAt(frame, corners[i]), expected[i], 12)) << i;

    gradient->bPolygonSelection = true;
    gradient->SetPressAction("s", "Press");
    EXPECT_EQ(PickedAt(corners[3]), gradient->PickId);
}

// 0-255 in, 0-1 out; the stored colour again builds nothing; an index outside 0-3 is refused.
TEST_F(SolidNodeTest, ColourSettersAndGetters)
{
    COUNTING_SOLID* solid = Show(app.Make<COUNTING_SOLID>("solid", 1.0f, 1.0f, V3(1, 1, 1)));
    solid->Builds = 0;
    solid->SetColor(255, 128, 0);
    EXPECT_FLOAT_EQ(solid->GetColor().x, 1.0f);
    EXPECT_NEAR(solid->GetColor().y, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(solid->GetColor().z, 0.0f);
    EXPECT_EQ(solid->Builds, 1);
    solid->SetColor(255, 128, 0);
    EXPECT_EQ(solid->Builds, 1);

    GRADIENT_NODE* gradient = Show(app.Make<GRADIENT_NODE>("g", 1.0f, 1.0f, std::vector<V3>(4, V3(1, 1, 1))));
    gradient->SetColor(0, 51, 255, 2);
    V3 colour;
    ASSERT_TRUE(gradient->GetColor(2, colour));
    EXPECT_FLOAT_EQ(colour.y, 0.2f);
    EXPECT_FLOAT_EQ(colour.z, 1.0f);
    {
        TESTS::LOG_CAPTURE log;
        for (int32_t index : {-1, 4}) {
            colour = V3(7, 7, 7);
            gradient->SetColor(0, 0, 0, index);
            EXPECT_FALSE(gradient->GetColor(index, colour));
            EXPECT_EQ(colour.x, 7.0f);
        }
        EXPECT_EQ(log.Count("gradient g has no colour"), 4u);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gradient->Colors[i].x, i == 2 ? 0.0f : 1.0f);

    EXPECT_EQ(TESTS::ExpectFatal([&] { GRADIENT_NODE("bad", 1.0f, 1.0f, std::vector<V3>(3), &app); }),
              "Assertion failed (Colors.size()==4)");
}

// A side resized past zero is 0; a change within 1e-5 builds nothing; a copy has the colours and
// a buffer of its own.
TEST_F(SolidNodeTest, ResizeAndCopy)
{
    COUNTING_SOLID* solid = Show(app.Make<COUNTING_SOLID>("solid", 2.0f, 1.0f, V3(0, 1, 0)));
    solid->Builds = 0;
    solid->ResizeBy(-3.0f, 0.000001f);
    EXPECT_EQ(solid->GetWidth(), 0.0f);
    EXPECT_EQ(solid->GetHeight(), 1.0f);
    EXPECT_EQ(solid->Builds, 1);

    const std::vector<V3> colours = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 1, 1)};
    REF_PTR<GRADIENT_NODE> gradient = app.Make<GRADIENT_NODE>("g", 2.0f, 3.0f, colours);
    REF_PTR<GAME::NODE> blank;
    gradient->CreateInstance(blank);
    auto* copy = static_cast<GRADIENT_NODE*>(app.Keep(blank.get()).get());
    EXPECT_EQ(copy->GetGeometry(), nullptr);
    copy->CopyFrom(gradient.get(), nullptr, "copy", "s");
    EXPECT_EQ(copy->Colors, colours);
    EXPECT_EQ(copy->GetHeight(), 3.0f);
    ASSERT_NE(copy->GetGeometry(), nullptr);
    EXPECT_NE(copy->GetGeometry(), gradient->GetGeometry());
}

// Turned by 45 degrees about the viewing axis, a 4 x 2 solid is hit in the screen box of its two
// corners (-2, 1) and (2, -1), which turn to (-0.71, 2.12) and (0.71, -2.12); a gradient in its
// turned outline.
TEST_F(SolidNodeTest, TurnedSolidsAndGradientsAreHitDifferently)
{
    SOLID_NODE* solid = Show(app.Make<SOLID_NODE>("solid", 4.0f, 2.0f, V3(1, 1, 1)));
    GRADIENT_NODE* gradient = Show(app.Make<GRADIENT_NODE>("g", 4.0f, 2.0f, std::vector<V3>(4, V3(1, 1, 1))));
    for (GAME::NODE* item : {static_cast<GAME::NODE*>(solid), static_cast<GAME::NODE*>(gradient)})
        item->SetRotation(V3(0, PI / 4, 0));
    app.RunFrame();
    struct CASE {
        V3 point;
        bool solidHit;
        bool gradientHit;
    };
    const CASE cases[] = {
        {V3(0.3f, 0, 0.3f), true, true},
        {V3(0, 0, 1.8f), true, false},
        {V3(1.2f, 0, -0.5f), false, true},
        {V3(1.5f, 0, 1.5f), false, false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Hits(solid, c.point), c.solidHit) << c.point.x << " " << c.point.z;
        EXPECT_EQ(Hits(gradient, c.point), c.gradientHit) << c.point.x << " " << c.point.z;
    }
}

} // namespace
