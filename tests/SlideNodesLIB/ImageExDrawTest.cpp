// The items that show a texture they do not load, drawn by the slide manager's frame and read
// back: the extended image and the quad showing an image item's texture, a video item's frame and
// a render target's texture; the quad's free corners with their vertex colours and its mask; the
// video item's frame; and the pick colours of each, read through the colour under the pointer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ImageTesting.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "support/TestVideoPlayer.h"

namespace {

using GAME::QUAD_VERTEX;
using GEOMETRY::V3;
using namespace IMAGE_TESTS;

constexpr uint32_t OPAQUE = 0xFF000000u;
// The quadrant image's colours as a 2 x 2 video frame.
const std::vector<uint32_t> QUADRANT_FRAME = {OPAQUE | RED, OPAQUE | GREEN, OPAQUE | BLUE, OPAQUE | WHITE};
const std::vector<uint32_t> QUADRANT_COLOURS = {RED, GREEN, BLUE, WHITE};

// A corner at (x, 0, z) with the image coordinates (u, v) and the same mask coordinates.
QUAD_VERTEX Corner(float x, float z, float u, float v, uint32_t colour = 0xFFFFFFFFu)
{
    QUAD_VERTEX corner;
    corner.Position = V3(x, 0, z);
    corner.Color = colour;
    corner.Texcoords = {u, v};
    corner.MaskTexcoords = {u, v};
    return corner;
}

class ImageExDrawTest : public SlideFrameTest {
protected:
    ImageExDrawTest() : SlideFrameTest(128) {}

    // A 2 x 2 quad item at the origin, its texture upright.
    REF_PTR<GAME::QUAD_NODE> Quad(uint32_t colour = 0xFFFFFFFFu)
    {
        auto quad = app.Make<GAME::QUAD_NODE>("quad");
        quad->SetQuadVertexes(Corner(-1, 1, 0, 0, colour), Corner(-1, -1, 0, 1, colour), Corner(1, 1, 1, 0, colour),
                              Corner(1, -1, 1, 1, colour));
        return quad;
    }
    REF_PTR<GAME::NODE> WideImage()
    {
        return REF_PTR<GAME::NODE>(app.Make<GAME::IMAGE_WS_NODE>("view", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f).get());
    }
    // A video item with a player whose frame is the quadrant image.
    REF_PTR<GAME::VIDEO_NODE> Video()
    {
        auto video = app.Keep(new GAME::VIDEO_NODE("video", "clip.wmv", 2.0f, 2.0f, 0, &app));
        player.reset(new TESTS::TEST_VIDEO_PLAYER(app.GetRenderInterface()));
        player->MakeFrame(2, 2, QUADRANT_FRAME);
        video->SetPlayer(player.get());
        return video;
    }
    // Polygon selection with a press action: the pick pass paints the item.
    static void MakePickable(GAME::NODE& item)
    {
        item.bPolygonSelection = true;
        item.SetPressAction("s", "OnPress");
    }

    // A pickable image beside the items, so that every frame's click runs the pick pass even
    // when the item under test asks for none.
    void ShowWitness(GAME::NODE& slideItem)
    {
        auto witness = app.Make<GAME::IMAGE_NODE>("witness", QUADS, "", 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
        witness->SetPosition(V3(3, 0, 0));
        MakePickable(*witness);
        slideItem.GetParent()->Link(witness.get());
    }

    REF_PTR<TESTS::TEST_VIDEO_PLAYER> player;
};

// Each kind of consumer shows each kind of source, and is picked in its own colour.
TEST_F(ImageExDrawTest, ExtendedImagesAndQuadsShowTheirSourcesTexture)
{
    using MAKE = std::function<REF_PTR<GAME::NODE>()>;
    using CONNECT = std::function<void(GAME::NODE&)>;
    REF_PTR<GAME::RENDER_TARGET_NODE> target(new GAME::RENDER_TARGET_NODE("rt", 16, 16, false, false, &app));
    target->SetRenderTargetClearColor(OPAQUE | GREEN);
    target->BeginRender();
    target->EndRender();
    const struct {
        const char* Name;
        CONNECT Connect;
        std::vector<uint32_t> Shown;
    } sources[] = {
        {"image",
         [&](GAME::NODE& consumer) {
             app.Make<GAME::IMAGE_NODE>("source", QUADS, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f)
                 ->SetQuadSourceFromImage(&consumer);
         },
         QUADRANT_COLOURS},
        {"video", [&](GAME::NODE& consumer) { Video()->SetQuadSourceFromVideo(&consumer); }, QUADRANT_COLOURS},
        {"render target",
         [&](GAME::NODE& consumer) { target->SetQuadSourceFromRT(&consumer); },
         {GREEN, GREEN, GREEN, GREEN}},
    };
    const struct {
        const char* Name;
        MAKE Make;
    } consumers[] = {
        {"extended image", [&] { return WideImage(); }},
        {"quad", [&] { return REF_PTR<GAME::NODE>(Quad().get()); }},
    };
    for (const auto& consumer : consumers)
        for (const auto& source : sources) {
            const REF_PTR<GAME::NODE> item = consumer.Make();
            source.Connect(*item);
            MakePickable(*item);
            ShowOnSlide(item.get());
            const std::string name = std::string(consumer.Name) + " of " + source.Name;
            EXPECT_EQ(Quadrants(DrawnFrame()), source.Shown) << name;
            EXPECT_EQ(PickedAt({V3(), V3(1.5f, 0, 0)}), (std::vector<uint32_t>{item->PickId, NOTHING})) << name;
            app.Manager.DeleteSlideItem("s", "s");
        }
    target->ReleaseResources();
}

// A trapezoid: its texture follows the free corners, each texel multiplied by the vertex colour;
// the screen box of corners 0 and 3 is not what is drawn.
TEST_F(ImageExDrawTest, AQuadDrawsItsCornersTimesTheirColours)
{
    constexpr uint32_t CYAN = 0xFF00FFFFu;
    auto quad = app.Make<GAME::QUAD_NODE>("quad");
    quad->SetQuadVertexes(Corner(-1, 1, 0, 0, CYAN), Corner(-2, -1, 0, 1, CYAN), Corner(1, 1, 1, 0, CYAN),
                          Corner(2, -1, 1, 1, CYAN));
    app.Make<GAME::IMAGE_NODE>("source", QUADS, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f)
        ->SetQuadSourceFromImage(quad.get());
    ShowOnSlide(quad.get());
    const TESTS::PIXELS pixels = DrawnFrame();
    // Red, green, blue and white texels times cyan.
    EXPECT_EQ(At(pixels, V3(-0.6f, 0, 0.5f)), 0x000000u);
    EXPECT_EQ(At(pixels, V3(0.6f, 0, 0.5f)), GREEN);
    EXPECT_EQ(At(pixels, V3(-0.8f, 0, -0.5f)), BLUE);
    EXPECT_EQ(At(pixels, V3(0.8f, 0, -0.5f)), 0x00FFFFu);
    // Left of corner 0's x but inside the slanted edge; inside the box but right of the edge.
    EXPECT_EQ(At(pixels, V3(-1.6f, 0, -0.8f)), BLUE);
    EXPECT_EQ(At(pixels, V3(1.6f, 0, 0.8f)), BACKGROUND);
}

// With the mask on, the quad cuts its texture by the mask at each corner's mask coordinates (the
// vertices then carry them: format 28); off again, the whole texture shows.
TEST_F(ImageExDrawTest, TheQuadsMaskCutsAtTheMaskCoordinates)
{
    auto quad = Quad();
    app.Make<GAME::IMAGE_NODE>("source", QUADS, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f)
        ->SetQuadSourceFromImage(quad.get());
    ShowOnSlide(quad.get());
    quad->LoadMask(LEFT_MASK);
    quad->SetMaskEnable(true);
    EXPECT_EQ(Quadrants(DrawnFrame()), (std::vector<uint32_t>{BACKGROUND, GREEN, BACKGROUND, WHITE}));
    quad->SetMaskEnable(false);
    EXPECT_EQ(Quadrants(DrawnFrame()), QUADRANT_COLOURS);
}

// The video item shows its player's frame and is picked; without a frame, or without a player,
// it is neither drawn nor picked.
TEST_F(ImageExDrawTest, AVideoShowsItsPlayersFrameOnly)
{
    auto video = Video();
    MakePickable(*video);
    ShowOnSlide(video.get());
    ShowWitness(*video);
    EXPECT_EQ(Quadrants(DrawnFrame()), QUADRANT_COLOURS);
    EXPECT_EQ(PickedAt({V3(), V3(1.5f, 0, 0)}), (std::vector<uint32_t>{video->PickId, NOTHING}));

    const std::vector<uint32_t> empty(4, BACKGROUND);
    for (const char* without : {"frame", "player"}) {
        if (std::string(without) == "frame")
            player->DropFrame();
        else
            video->SetPlayer(nullptr);
        EXPECT_EQ(Quadrants(DrawnFrame()), empty) << without;
        EXPECT_EQ(PickedAt({V3()}), std::vector<uint32_t>{NOTHING}) << without;
    }
}

// An HTML image has no page to show: nothing in either pass, whatever its settings.
TEST_F(ImageExDrawTest, AnHtmlImageDrawsNothing)
{
    auto html = app.Make<GAME::IMAGE_HTML_NODE>("page", "http://example.com/", 2.0f, 2.0f, 800, 600);
    MakePickable(*html);
    ShowOnSlide(html.get());
    ShowWitness(*html);
    EXPECT_EQ(Quadrants(DrawnFrame()), std::vector<uint32_t>(4, BACKGROUND));
    EXPECT_EQ(PickedAt({V3()}), std::vector<uint32_t>{NOTHING});
}

} // namespace
