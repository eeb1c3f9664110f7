// The button item: its four frames (geometry with and without the mask), skins and size, and what
// a frame of the slide manager shows and fires when pointer events are queued through the
// manager's input operations: frames read back from the renderer, actions on the script
// recorder. Also the pointer pass against buttons and images on several slides and layers, and
// scripts that queue input and delete the button's slide from inside the pass.
//
// The harness camera stands at (0, -4, 0) looking along +y: the world point (x, 0, z) is at the
// pointer position (x / 4, z / 4). A camera-linked slide at (0, 4, 0) shows its items where an
// ordinary slide at the origin shows them.

#include <gtest/gtest.h>

#include "Render/VertexFormats.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ImageWriters.h"
#include "support/NodeTestApp.h"
#include "support/ReadQuad.h"

namespace {

using GAME::BUTTON_NODE;
using GAME::SLIDE_NODE;
using GEOMETRY::V3;
using TESTS::BUFFER_VERTEX;
using TESTS::ReadQuad;
using Log = std::vector<std::string>;

// Frame colours that 5:6:5 keeps exactly (the strip may be packed as one DXT block a frame).
constexpr uint32_t NORMAL = 0xFF0000u, PRESSED = 0x00FF00u, INACTIVE = 0x0000FFu, HOVER = 0xFFFFFFu;
constexpr uint32_t DARK_NORMAL = 0xFF00FFu;
constexpr uint32_t BACKGROUND = 0u;

constexpr const char* STRIP = "buttons\\strip.png";
constexpr const char* DARK = "buttons\\dark.png";
constexpr const char* RIGHT_MASK = "masks\\right.png";

// A 16 x 4 strip of four single-colour 4 x 4 frames.
std::vector<uint8_t> StripPng(const uint32_t colours[4])
{
    std::vector<uint32_t> pixels(16 * 4);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | colours[(i % 16) / 4];
    return TESTS::WritePngOfPixels(16, 4, pixels, false);
}

// 8 x 8 white, its left half fully transparent.
std::vector<uint8_t> RightMaskPng()
{
    std::vector<uint32_t> pixels(8 * 8);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 8 < 4 ? 0u : 0xFF000000u) | 0xFFFFFFu;
    return TESTS::WritePngOfPixels(8, 8, pixels, true);
}

TESTS::PACKAGE_WRITER ButtonPackage()
{
    const uint32_t strip[4] = {NORMAL, PRESSED, INACTIVE, HOVER};
    const uint32_t dark[4] = {DARK_NORMAL, 0x00FFFFu, 0xFFFF00u, 0x000000u};
    TESTS::PACKAGE_WRITER package;
    package.Add(STRIP, StripPng(strip)).Add(DARK, StripPng(dark)).Add(RIGHT_MASK, RightMaskPng());
    return package;
}

class ButtonNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        app.OpenPackage(ButtonPackage());
    }
    TESTS::TEST_SLIDEMANAGER& Manager() { return app.Manager; }
    // A w x h button with item ID 7 and the press, enter and leave actions of its slide, at the
    // origin of the slide `parent` (a new slide "s" without one): pointer -w/8 to w/8.
    BUTTON_NODE* Button(GAME::NODE* parent = nullptr, const std::string& name = "b", float width = 2.0f,
                        float height = 2.0f)
    {
        if (!parent)
            parent = app.SlideAtOrigin("s");
        REF_PTR<BUTTON_NODE> button = app.Make<BUTTON_NODE>(name, STRIP, "", width, height);
        const std::string slide = parent->GetName();
        button->ItemId = 7;
        button->SetPressAction(slide, "Press");
        button->SetEnterAction(slide, "Enter");
        button->SetLeaveAction(slide, "Leave");
        parent->Link(button.get());
        return button.get();
    }
    // The colour a frame of the manager shows at the world point.
    uint32_t ShownAt(const V3& point = V3())
    {
        app.RunFrame();
        return app.RgbAt(app.ReadPixels(), point);
    }
    // Queued events are dispatched at the end of the frame.
    void Move(float x, float y)
    {
        Manager().Input.OnMouseMove(x, y);
        app.RunFrame();
    }
    void Down(float x, float y)
    {
        Manager().Input.OnLeftButtonDown(x, y);
        app.RunFrame();
    }
    void Up(float x, float y)
    {
        Manager().Input.OnLeftButtonUp(x, y);
        app.RunFrame();
    }

    TESTS::NODE_TEST_APP app;
};

// --- Geometry, skins, size ----------------------------------------------------------------------

// Each frame is a quarter of the strip across the whole height, on a w x h quad centred on the
// item; with the mask on, the second pair spans the mask's crop.
TEST_F(ButtonNodeTest, FourFramesOfTheStrip)
{
    BUTTON_NODE* button = Button(nullptr, "b", 3.0f, 1.0f);
    EXPECT_EQ(button->GetCurrentGeometry(), button->GetGeometry(BUTTON_NODE::FRAME_NORMAL));
    const float xs[4] = {-1.5f, -1.5f, 1.5f, 1.5f}, zs[4] = {0.5f, -0.5f, 0.5f, -0.5f}, vs[4] = {0, 1, 0, 1};
    for (int32_t frame = 0; frame < BUTTON_NODE::FRAME_COUNT; ++frame) {
        RENDER::VERTEXBUFFER* buffer = button->GetGeometry(static_cast<BUTTON_NODE::FRAME>(frame));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetFormat(), 2);
        const std::vector<BUFFER_VERTEX> quad = ReadQuad(buffer);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].x, xs[i]);
            EXPECT_EQ(quad[i].y, 0.0f);
            EXPECT_EQ(quad[i].z, zs[i]);
            EXPECT_EQ(quad[i].color, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(quad[i].u, (frame + (i >= 2 ? 1 : 0)) * 0.25f) << frame << i;
            EXPECT_EQ(quad[i].v, vs[i]);
        }
    }

    button->LoadMask(RIGHT_MASK);
    button->SetMaskEnable(true);
    button->GetMaskLayer().SetCrop(0.1f, 0.2f, 0.9f, 0.8f);
    EXPECT_EQ(button->GetCurrentGeometry(), button->GetGeometry(BUTTON_NODE::FRAME_NORMAL));
    const std::vector<BUFFER_VERTEX> hover = ReadQuad(button->GetGeometry(BUTTON_NODE::FRAME_HOVER));
    EXPECT_EQ(button->GetGeometry(BUTTON_NODE::FRAME_HOVER)->GetFormat(), 28);
    const float maskUs[4] = {0.1f, 0.1f, 0.9f, 0.9f}, maskVs[4] = {0.2f, 0.8f, 0.2f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(hover[i].u, i >= 2 ? 1.0f : 0.75f);
        EXPECT_FLOAT_EQ(hover[i].maskU, maskUs[i]);
        EXPECT_FLOAT_EQ(hover[i].maskV, maskVs[i]);
    }
}

// An index outside the skins changes nothing; a skin shows its own strip.
TEST_F(ButtonNodeTest, SkinsAndResize)
{
    BUTTON_NODE* button = Button();
    button->AddButtonSkin(DARK, "");
    EXPECT_EQ(ShownAt(), NORMAL);
    for (int32_t index : {-1, 2}) {
        button->ChangeButtonSkin(index);
        EXPECT_EQ(button->CurrentSkin, 0);
        EXPECT_EQ(button->pCurrentTexture, button->Skins[0]);
    }
    button->ChangeButtonSkin(1);
    EXPECT_EQ(ShownAt(), DARK_NORMAL);

    button->ResizeBy(0.000001f, -0.000001f);
    EXPECT_EQ(button->GetWidth(), 2.0f);
    EXPECT_EQ(button->GetHeight(), 2.0f);
    button->ResizeBy(-5.0f, 1.0f);
    EXPECT_EQ(button->GetWidth(), 0.0f);
    EXPECT_EQ(button->GetHeight(), 3.0f);
    EXPECT_EQ(ReadQuad(button->GetCurrentGeometry())[3].x, 0.0f);
    EXPECT_EQ(ReadQuad(button->GetCurrentGeometry())[3].z, -1.5f);
}

// A copy shares the source's skins and shown skin and has frames of its own; giving back the
// source's resources leaves the copy's textures in place.
TEST_F(ButtonNodeTest, CopiesShareTheSkins)
{
    BUTTON_NODE* button = Button();
    button->AddButtonSkin(DARK, "");
    button->ChangeButtonSkin(1);
    REF_PTR<GAME::NODE> blank;
    button->CreateInstance(blank);
    auto* copy = static_cast<BUTTON_NODE*>(app.Keep(blank.get()).get());
    EXPECT_EQ(copy->GetCurrentGeometry(), nullptr);
    copy->CopyFrom(button, nullptr, "copy", "s");
    EXPECT_EQ(copy->GetName(), "b");
    EXPECT_EQ(copy->Skins, button->Skins);
    EXPECT_EQ(copy->pCurrentTexture, button->Skins[1]);
    ASSERT_NE(copy->GetCurrentGeometry(), nullptr);
    EXPECT_NE(copy->GetCurrentGeometry(), button->GetCurrentGeometry());

    button->ReleaseResources();
    EXPECT_TRUE(button->Skins.empty());
    EXPECT_EQ(button->GetCurrentGeometry(), nullptr);
    copy->SetName("copy");
    app.SlideAtOrigin("t")->Link(copy);
    EXPECT_EQ(ShownAt(), DARK_NORMAL);
}

// --- Frames shown and actions fired through the manager's frame -----------------------------------

// Normal, pressed after a down, normal after the click with the press action fired once; hover
// after entering (the enter action once) only once the pointer has left; inactive and back; the
// masked half of the button is not drawn.
TEST_F(ButtonNodeTest, FramesFollowThePointerAndTheActiveState)
{
    BUTTON_NODE* button = Button();
    EXPECT_EQ(ShownAt(), NORMAL);
    Down(0, 0);
    EXPECT_EQ(ShownAt(), PRESSED);
    Up(0, 0);
    EXPECT_EQ(ShownAt(), NORMAL);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Press 1 7"});

    // The click left the pointer over the button: moving on it shows no hover, moving off
    // leaves, coming back enters.
    Move(0.1f, 0);
    EXPECT_EQ(ShownAt(), NORMAL);
    Move(0.5f, 0);
    Move(0.1f, 0);
    EXPECT_EQ(ShownAt(), HOVER);
    Move(0.05f, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), (Log{"s.Leave 14 7", "s.Enter 13 7"}));

    button->Deactivate();
    EXPECT_EQ(ShownAt(), INACTIVE);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Leave 14 7"});
    button->Activate();
    EXPECT_EQ(ShownAt(), NORMAL);

    button->LoadMask(RIGHT_MASK);
    button->SetMaskEnable(true);
    EXPECT_EQ(ShownAt(V3(0.5f, 0, 0)), NORMAL);
    EXPECT_EQ(ShownAt(V3(-0.5f, 0, 0)), BACKGROUND);
    Down(0, 0);
    EXPECT_EQ(ShownAt(V3(0.5f, 0, 0)), PRESSED);
    EXPECT_EQ(ShownAt(V3(-0.5f, 0, 0)), BACKGROUND);
}

// A press released elsewhere fires nothing; moving off after the press leaves and shows normal;
// entering is not reported again after a press.
TEST_F(ButtonNodeTest, APressReleasedElsewhere)
{
    Button();
    Move(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Enter 13 7"});
    Down(0, 0);
    Move(0.1f, 0.1f);
    EXPECT_EQ(ShownAt(), PRESSED);
    Move(0.6f, 0.6f);
    EXPECT_EQ(ShownAt(), NORMAL);
    Up(0.6f, 0.6f);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Leave 14 7"});
}

// Frozen, inactive and mouse-blocked buttons ignore presses and releases; a mouse-blocked one
// still hovers with its enter and leave actions.
TEST_F(ButtonNodeTest, FrozenInactiveAndBlockedButtonsIgnorePresses)
{
    struct CASE {
        const char* name;
        void (*set)(BUTTON_NODE&);
        uint32_t shown;
    };
    const CASE cases[] = {
        {"frozen", [](BUTTON_NODE& b) { b.bFrozen = true; }, BACKGROUND},
        {"inactive", [](BUTTON_NODE& b) { b.Deactivate(); }, INACTIVE},
        {"blocked", [](BUTTON_NODE& b) { b.bMouseBlocked = true; }, NORMAL},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        BUTTON_NODE* button = Button(app.SlideAtOrigin(c.name));
        c.set(*button);
        app.Scripts.TakeLog();
        Down(0, 0);
        EXPECT_EQ(ShownAt(), c.shown);
        Up(0, 0);
        Manager().DeleteSlideItem(c.name, "");
        app.RunFrame();
    }
    EXPECT_TRUE(app.Scripts.TakeLog().empty());

    BUTTON_NODE* blocked = Button(app.SlideAtOrigin("blocked"));
    blocked->bMouseBlocked = true;
    Move(0, 0);
    EXPECT_EQ(ShownAt(), HOVER);
    Move(0.6f, 0);
    EXPECT_EQ(ShownAt(), NORMAL);
    EXPECT_EQ(app.Scripts.TakeLog(), (Log{"blocked.Enter 13 7", "blocked.Leave 14 7"}));
}

// With polygon selection the button is picked without any mouse interest: a move queues the pick
// pass, which paints its pick ID where it is drawn.
TEST_F(ButtonNodeTest, PolygonSelectionPicksTheButton)
{
    BUTTON_NODE* button = Button();
    button->SetPressAction("", "");
    button->SetEnterAction("", "");
    button->SetLeaveAction("", "");
    button->bPolygonSelection = true;
    app.RunFrame();
    Move(0, 0);
    EXPECT_EQ(Manager().GetPickColor(0, 0), button->PickId);
    EXPECT_EQ(Manager().GetPickColor(0.5f, 0), 0xFF000000u);
    EXPECT_EQ(ShownAt(), HOVER);
    Down(0, 0);
    EXPECT_EQ(ShownAt(), PRESSED);
}

// During a replay with a stop button named, another button shows normal after the click and
// fires nothing; the stop button fires unrecorded.
TEST_F(ButtonNodeTest, DuringAReplayOnlyTheStopButtonFires)
{
    SLIDE_NODE* slide = app.SlideAtOrigin("s");
    Button(slide, "b");
    BUTTON_NODE* stop = Button(slide, "stop");
    stop->SetPosition(V3(2, 0, 0));
    Manager().bScenarioPlaying = true;
    Manager().Scenario.StopButton = {"s", "stop"};
    Down(0, 0);
    Up(0, 0);
    EXPECT_EQ(ShownAt(), NORMAL);
    EXPECT_TRUE(app.Scripts.TakeLog().empty());
    app.Click(0.5f, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"s.Press -1 7"});
    EXPECT_TRUE(Manager().bScenarioPlaying);
}

// --- The pointer pass over several slides and layers --------------------------------------------

// A layer-2 image of the first slide wins over a layer-0 button of a later slide; a camera-linked
// slide's button wins over both; of two overlapping children on one layer the later wins.
TEST_F(ButtonNodeTest, HigherLayersAndCameraLinkedSlidesTakeTheClickFirst)
{
    SLIDE_NODE* first = app.SlideAtOrigin("A");
    REF_PTR<GAME::IMAGE_NODE> image = app.Make<GAME::IMAGE_NODE>("i", STRIP, "", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    image->DrawLayer = 2;
    image->SetPressAction("A", "Image");
    first->Link(image.get());
    Button(app.SlideAtOrigin("B"));
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"A.Image 1 -1"});

    BUTTON_NODE* linked = Button(app.SlideAtOrigin("L", true));
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"L.Press 1 7"});

    linked->SetPosition(V3(2, 0, 0));
    image->DrawLayer = 0;
    BUTTON_NODE* later = Button(first, "later");
    later->SetPressAction("A", "Later");
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), Log{"A.Later 1 7"});
}

// Scripts called from the passes queue 60 pointer and 60 key events each; the press deletes the
// button's slide and makes another. Each pass ends its own events and drops what was queued into
// its own queue meanwhile (what the pointer pass queues for keys waits for the next key pass);
// the deleted button gets nothing more.
TEST_F(ButtonNodeTest, ScriptsThatQueueInputAndDeleteTheSlideInsideThePass)
{
    REF_PTR<BUTTON_NODE> deleted(Button(app.SlideAtOrigin("A")));
    const auto flood = [this] {
        for (int i = 0; i < 60; ++i) {
            Manager().Input.OnMouseMove(0, 0);
            Manager().Input.SendKeyDownEvent(65);
        }
    };
    app.Scripts.SetBody("A", "Press", [&] {
        flood();
        Manager().DeleteSlideItem("A", "");
        app.SlideAtOrigin("B")->Link(app.Make<BUTTON_NODE>("other", STRIP, "", 2.0f, 2.0f).get());
    });
    app.Scripts.SetBody("k", "Key", flood);
    Manager().Input.BindKey(65, "k", "Key", true);
    Manager().Input.SendKeyDownEvent(65);
    app.Click(0, 0);
    EXPECT_EQ(app.Scripts.TakeLog(), (Log{"k.Key 4 -1", "A.Press 1 7"}));
    EXPECT_EQ(deleted->GetParent(), nullptr);
    EXPECT_TRUE(Manager().Input.PointerEvents.empty());
    EXPECT_EQ(Manager().Input.KeyEvents.size(), 60u);

    Manager().Input.OnLeftButtonDown(0, 0);
    Manager().Input.OnLeftButtonUp(0, 0);
    app.RunFrame();
    EXPECT_EQ(app.Scripts.TakeLog(), Log(60, "k.Key 4 -1"));
    EXPECT_TRUE(Manager().Input.PointerEvents.empty());
    EXPECT_TRUE(Manager().Input.KeyEvents.empty());
    EXPECT_EQ(ShownAt(), NORMAL); // the new slide's button
}

} // namespace
