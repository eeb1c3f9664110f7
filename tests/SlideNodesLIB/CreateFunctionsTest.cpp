// The item creation functions, run as Lua text on a headless application with a started device
// (images, pictures and render targets make textures).
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/TexLoader/TexdbSectionKeys.h"
#include "ScriptTestState.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "support/ShowPackage.h"

namespace {

using testing::ExitedWithCode;

// Supplies the script's file system: a 16 x 8 red JPEG under pics\red.jpg for the image, picture
// and button items, and a slide script defining an empty CreateSlide.
TESTS::SCRIPT_FILES Files()
{
    const std::vector<uint8_t> jpeg = TESTS::SolidJpeg({16, 8, 0xFF0000});
    return {{"pics\\red.jpg", std::string(jpeg.begin(), jpeg.end())},
            {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}};
}

// Runs the real application at 64 x 64 over those files so that textures and buffers are made. The
// destructor deinitializes the slide manager before the application, the reverse of set-up.
class CreateFunctions : public testing::Test {
protected:
    CreateFunctions() : script(Files())
    {
        script.app.VideoSettings.nWidth = 64;
        script.app.VideoSettings.nHeight = 64;
        script.app.Initialize();
    }
    ~CreateFunctions() override
    {
        Manager().Deinitialize();
        script.app.Deinitialize();
    }

    // Fails the test at the first script error and reports the text that was run.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script.app.SlideManager; }
    // Looks up a registered item by its key and gives nullptr both when the key is missing and
    // when the item is not of class T.
    template <class T> T* Item(const std::string& key)
    {
        const auto found = Manager().Registries.Items().find(key);
        return found == Manager().Registries.Items().end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    TESTS::SCRIPT_TEST_STATE script;
};

TEST_F(CreateFunctions, EveryItemClassIsRegisteredUnderItsKeyWithItsTypeName)
{
    // Every item below is created under slide S, which exists from this call, and is checked by
    // its registry key: the slide name followed by the item name.
    Run("CreateSlideR('S', 0, 0, 0)");
    const std::pair<const char*, const char*> onScreen[] = {
        {"CreateDummy('S', 'dummy')", "Dummy"},
        {"CreateClipObject('S', 'clip')", "ClipObj"},
        {"CreateRectangle('S', 'rect', 2, 3)", "rectangle"},
        {"CreateSmartObject('S', 'smart', 2, 3)", "SmartObject"},
        {"Create3DSound('S', 'sound', 'sounds\\\\none.wav')", "Sound3D"},
        {"CreateImage('S', 'image', 'pics\\\\red.jpg', '', 2, 1, 0, 0, 1, 1)", "Image"},
        {"CreatePicture('S', 'picture', 'pics\\\\red.jpg', 2, 1)", "Picture"},
        {"Create3DObject('S', 'object', 'models\\\\none.slim')", "Object3D"},
        {"CreatePiechart('S', 'pie', 'models\\\\none.slim')", "Piechart"},
        {"CreateButton('S', 'button', 'pics\\\\red.jpg', '', 2, 1)", "Button"},
        {"CreateSolid('S', 'solid', 2, 1, 255, 0, 0)", "Solid"},
        {"CreateGradient('S', 'gradient', 2, 1, 255, 0, 0, 0, 255, 0, 0, 0, 255, 510, 255, 0)", "Gradient"},
        {"CreateClipWindow('S', 'window', -1, -2, -3, 1, 2, 3)", "ClipWindow"},
        {"CreateTouchPanel('S', 'touch', 0, 0, 2, 1)", "TouchPanel"},
        {"CreatePaintPanel('S', 'paint', 0, 0, 2, 1)", "PaintPanel"},
        {"CreateImageWS('S', 'ws', 2, 1, 0, 0, 1, 1)", "ImageExt"},
        {"CreateQuad('S', 'quad')", "Quad"},
        {"CreateHTMLImage('S', 'html', 'about:blank', 2, 1, 64, 32)", "ImageHTML"},
        {"CreateVideo('S', 'video', 'videos\\\\none.wmv', 2, 1, 'alpha_in_right_half')", "Video"},
        {"CreateLine('S', 'line', 2, 255, 0, 0)", "Line"},
        {"CreateTimeline('S', 'timeline', 2, 1, 1990, 2000)", "Timeline"},
    };
    for (const auto& [call, typeName] : onScreen) {
        // select('#', ...) counts the values the call returns; every creating function returns
        // none.
        Run(std::string("n = select('#', ") + call + ")");
        EXPECT_EQ(script.Number("n"), 0) << call;
        // The key is taken from the call text: after "'S', '" comes the item name up to its
        // closing quote. For example, CreateSolid('S', 'solid', ...) gives "Ssolid".
        const std::string name = std::string(call).substr(std::string(call).find("'S', '") + 6);
        const std::string key = "S" + name.substr(0, name.find('\''));
        ASSERT_NE(Item<GAME::NODE>(key), nullptr) << call;
        EXPECT_EQ(GAME::NodeTypeName(Item<GAME::NODE>(key)->Type), typeName) << call;
        EXPECT_EQ(Item<GAME::NODE>(key)->GetParent(), nullptr) << "created unlinked: " << call;
    }
    // The rectangle keeps the width it was given, and the solid's red 255 becomes 1.
    EXPECT_EQ(Item<GAME::NODE>("Srect")->GetWidth(), 2.0f);
    EXPECT_EQ(Item<GAME::SOLID_NODE>("Ssolid")->GetColor().x, 1.0f);
    // The twelve gradient channels are read as four colours of three in argument order, each
    // divided by 255. The second colour (0, 255, 0) has green 1, and the fourth begins with 510,
    // giving 2.
    const auto& colors = Item<GAME::GRADIENT_NODE>("Sgradient")->Colors;
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[1].y, 1.0f) << "colours in argument order";
    EXPECT_EQ(colors[3].x, 2.0f) << "nothing clamps a channel above 255";

    // Off-screen items live in their own registry. The render target and the off-screen video are
    // keyed by their name alone, the sound and the transparency group by slide and name. The
    // sound's key "Ssound" stands apart from the 3D sound registered under the same key among the
    // items.
    Run("CreateRenderTarget('target', 512.9, 256.2) CreateTransparencyGroup('S', 'group') "
        "CreateOffScreenVideo('offvideo', 'videos\\\\none.wmv', 'alpha_in_r_channel') "
        "CreateSound('S', 'sound', 'sounds\\\\none.wav', 0, 0, 1, false, true) "
        "CreateSound('Nobody', 'sound', 'sounds\\\\none.wav', 0, 0, 1, false, true)");
    const auto& offScreen = Manager().Registries.OffScreenItems();
    ASSERT_EQ(offScreen.count("target"), 1u) << "keyed by its name alone";
    // Each class reports its own kind number: 2 for the target, 0 for the video, 1 for the sound
    // and 3 for the group.
    EXPECT_EQ(offScreen.at("target")->GetKind(), 2);
    ASSERT_EQ(offScreen.count("offvideo"), 1u);
    EXPECT_EQ(offScreen.at("offvideo")->GetKind(), 0);
    ASSERT_EQ(offScreen.count("Ssound"), 1u);
    EXPECT_EQ(offScreen.at("Ssound")->GetKind(), 1);
    EXPECT_EQ(offScreen.count("Nobodysound"), 0u) << "a sound player needs its slide";
    ASSERT_EQ(offScreen.count("Sgroup"), 1u);
    EXPECT_EQ(offScreen.at("Sgroup")->GetKind(), 3);
    // The group in the registry is the same object the slide hands out by name.
    auto* slide = Item<GAME::SLIDE_NODE>("SS");
    EXPECT_EQ(offScreen.at("Sgroup").get(), slide->GetTransparencyGroup("group"));
}

TEST_F(CreateFunctions, RenderTargetSizesAreTruncated)
{
    // 512.9 and 256.2 are cut to whole pixels. The second target adds a fourth argument, true, and
    // must be made as well.
    Run("CreateRenderTarget('target', 512.9, 256.2) CreateRenderTarget('flagged', 16, 16, true)");
    for (const char* name : {"target", "flagged"}) {
        auto* target = dynamic_cast<GAME::RENDER_TARGET_NODE*>(Manager().Registries.OffScreenItems().at(name).get());
        ASSERT_TRUE(target && target->HasRenderTarget()) << name;
    }
    auto* target = dynamic_cast<GAME::RENDER_TARGET_NODE*>(Manager().Registries.OffScreenItems().at("target").get());
    RENDER::TEXTURE2D* texture = nullptr;
    // GetTexture fills the pointer, and the test gives back the reference it received with
    // ReleaseRef once the sizes are read.
    target->pRenderTarget->GetTexture(texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 256);
    ReleaseRef(texture);
}

// CreateImage picks its form by argument count. Ten arguments take a file and a second name, nine
// take a texture key in place of both. The key from the file image is passed as a long string so
// its backslashes stay, and it must lead to the same file and key.
TEST_F(CreateFunctions, ImagesByFileOrByTextureKeyAndPicturesPackedUnlessTold)
{
    Run("CreateImage('S', 'file', 'pics\\\\red.jpg', '', 2, 1, 0, 0, 1, 1)");
    const std::string key = Item<GAME::IMAGE_NODE>("Sfile")->GetSourceTexcode();
    ASSERT_FALSE(key.empty());
    Run("CreateImage('S', 'keyed', [[" + key + "]], 2, 1, 0, 0, 1, 1)");
    ASSERT_NE(Item<GAME::IMAGE_NODE>("Skeyed"), nullptr);
    EXPECT_EQ(Item<GAME::IMAGE_NODE>("Skeyed")->ImageFile, Item<GAME::IMAGE_NODE>("Sfile")->ImageFile);
    EXPECT_EQ(Item<GAME::IMAGE_NODE>("Skeyed")->GetSourceTexcode(), key);

    // Pictures are packed when the sixth argument is left out; false gives the unpacked key for
    // the same file.
    Run("CreatePicture('S', 'packed', 'pics\\\\red.jpg', 2, 1) CreatePicture('S', 'plain', 'pics\\\\red.jpg', 2, 1, "
        "false)");
    EXPECT_EQ(Item<GAME::PICTURE_NODE>("Spacked")->GetSourceTexcode(), RENDER::PictureKey("pics\\red.jpg", true));
    EXPECT_EQ(Item<GAME::PICTURE_NODE>("Splain")->GetSourceTexcode(), RENDER::PictureKey("pics\\red.jpg", false));
}

// No slide named Nobody exists, yet the dummy is registered. Its count of 2 is the registry's
// reference plus the one held here.
TEST_F(CreateFunctions, ASecondItemUnderAKeyReplacesTheFirstWithoutASlideBeingNeeded)
{
    Run("CreateDummy('Nobody', 'd')");
    const REF_PTR<GAME::NODE> first = Manager().Registries.Items().at("Nobodyd");
    EXPECT_EQ(first->GetRefs(), 2u);
    // Keys are plain concatenations, so slide 'Nobod' with item 'yd' lands on the same key
    // "Nobodyd" and in turn replaces the second dummy.
    Run("CreateDummy('Nobody', 'd') CreateDummy('Nobod', 'yd')");
    EXPECT_NE(Manager().Registries.Items().at("Nobodyd").get(), first.get());
    EXPECT_EQ(GAME::NodeTypeName(Manager().Registries.Items().at("Nobodyd")->Type), "Dummy");
    EXPECT_EQ(first->GetRefs(), 1u) << "the registry let the first one go";

    // Unlike a dummy, a transparency group on a missing slide is not made, and the call returns
    // nothing.
    Run("n = select('#', CreateTransparencyGroup('Nobody', 'g'))");
    EXPECT_EQ(script.Number("n"), 0);
    EXPECT_TRUE(Manager().Registries.OffScreenItems().empty()) << "a group needs its slide";
}

// A replaced image that was never linked gives its quad buffer back; one linked under its slide,
// or held by a script function's caller, keeps it, since it may still be drawn.
TEST_F(CreateFunctions, AReplacedUnlinkedItemGivesItsBuffersBackUnlessSomethingMayStillDrawIt)
{
    // Counts the vertex buffers the renderer holds. The create text ends in a space so that calls
    // can be chained in one run.
    const auto& buffers = static_cast<RENDER::D9RENDER*>(script.app.pRender)->VertexBuffers;
    const std::string create = "CreateImage('S', 'i', 'pics\\\\red.jpg', '', 2, 1, 0, 0, 1, 1) ";
    Run(create);
    // The second and third images replace the earlier ones under "Si". Since nothing else holds
    // them, each gives its buffer back and the count stays where one image left it.
    const size_t one = buffers.size();
    Run(create + create);
    EXPECT_EQ(buffers.size(), one) << "the replaced images gave their buffers back";

    // An extra reference keeps the replaced image alive, so its buffer stays. ReleaseResources
    // then gives that buffer back by hand.
    const REF_PTR<GAME::NODE> held = Manager().Registries.Items().at("Si");
    Run(create);
    EXPECT_EQ(buffers.size(), one + 1) << "a held image keeps its buffer";
    held->ReleaseResources();

    // This time the image is linked under slide S before the next replacement, and the count after
    // linking is the base.
    Run("CreateSlideR('S', 0, 0, 0) " + create + "Link('S', 'i', 'S')");
    const size_t linked = buffers.size();
    Run(create);
    EXPECT_EQ(buffers.size(), linked + 1) << "a linked image stays in its slide with its buffer";
}

// A created item is drawn and pressed only once linked; the press action makes it catch clicks.
TEST_F(CreateFunctions, LinkHangsTheItemUnderItsSlideAndAPressActionMakesItCatchClicks)
{
    // Dummy 'e' is made but never linked; only 'd' is moved under the slide.
    Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'd') CreateDummy('S', 'e')");
    GAME::NODE* slide = Manager().Registries.Items().at("SS").get();
    GAME::NODE* item = Manager().Registries.Items().at("Sd").get();
    EXPECT_EQ(item->GetParent(), nullptr);
    // The first link hangs 'd' under S. Links naming a missing parent or a missing item are
    // ignored and leave that parent in place.
    Run("Link('S', 'd', 'S') Link('S', 'd', 'missing') Link('S', 'missing', 'S')");
    EXPECT_EQ(item->GetParent(), slide) << "a missing parent or item changes nothing";

    // A non-empty press action gives the item mouse interest, and setting an empty name takes it
    // away; a missing item is ignored.
    Run("SetPressAction('S', 'd', 'OnPress') SetPressAction('S', 'missing', 'OnPress')");
    EXPECT_TRUE(item->HasMouseInterest());
    Run("SetPressAction('S', 'd', '')");
    EXPECT_FALSE(item->HasMouseInterest());
}

// The device's context does not survive a plain fork: the child runs the test again from its start.
TEST_F(CreateFunctions, AnImageOfAnUnknownTextureKeyIsFatalInTheTextureSection)
{
    // Nine arguments select the texture-key form of CreateImage, and a key not found among the
    // textures ends the process with the fatal status.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(script.Run("CreateImage('S', 'i', 'no such key', 1, 1, 0, 0, 1, 1)"),
                ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), "Cannot find texture: no such key");
}

// Without a device: the reports come before anything is made.
TEST(CreateFunctionsFatal, ButtonAndVideoArgumentTypesLastFirst)
{
    // Each case ends the process before any item is made. Where several arguments are wrong the
    // last is reported: with '2' and '1' both strings, parameter 6 is named. A number where a name
    // is expected at parameter 4 is caught once parameters 5 and 6 are numbers.
    TESTS::SCRIPT_TEST_STATE script;
    const std::pair<const char*, const char*> cases[] = {
        {"CreateButton('S', 'b', 'a.png', '', '2', 1)",
         "error: 'CreateButton' : cannot convert parameter 5 to 'float' "},
        {"CreateButton('S', 'b', 'a.png', '', '2', '1')",
         "error: 'CreateButton' : cannot convert parameter 6 to 'float' "},
        {"CreateButton('S', 'b', 'a.png', 0, 2, 1)",
         "error: 'CreateButton' : cannot convert parameter 4 to 'const char \\*' "},
        {"CreateVideo('S', 'v', 'a.wmv', 2, 1, 0)",
         "error: 'CreateVideo' : cannot convert parameter 6 to 'const char \\*' "},
        {"CreateVideo('S', 'v', 'a.wmv', '2', 1, 'alpha_in_r_channel')",
         "error: 'CreateVideo' : cannot convert parameter 4 to 'float' "},
        {"CreateButton(1, 'b', 'a.png', '', 2, 1)",
         "error: 'CreateButton' : cannot convert parameter 1 to 'const char \\*' "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

TEST(CreateFunctionsFatal, LinkAndPressActionTakeNamesOnlyTestedLastFirst)
{
    // Link('S', 1, 2) has numbers at parameters 2 and 3, but parameter 3 is named. A nil name is
    // rejected like a number.
    TESTS::SCRIPT_TEST_STATE script;
    const std::pair<const char*, const char*> cases[] = {
        {"Link('S', 1, 2)", "error: 'Link' : cannot convert parameter 3 to 'const char \\*' "},
        {"Link(1, 'd', 'S')", "error: 'Link' : cannot convert parameter 1 to 'const char \\*' "},
        {"SetPressAction('S', 'd', 12)", "error: 'SetPressAction' : cannot convert parameter 3 to 'const char \\*' "},
        {"SetPressAction('S', nil, 'f')", "error: 'SetPressAction' : cannot convert parameter 2 to 'const char \\*' "},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

TEST(CreateFunctionsFatal, ImageCallsOfAnotherArgumentCount)
{
    // CreateImage has forms for ten and nine arguments only, and any other count is fatal. The
    // message names the slide and item as given, with % sequences printed as they are.
    TESTS::SCRIPT_TEST_STATE script;
    const std::pair<const char*, const char*> cases[] = {
        {"CreateImage('S', 'i', 'a.png', '', 1, 1, 0, 0, 1, 1, 0)",
         "CreateImage failed. Cannot find a function with 11 parameters. Slide: S. Name: i"},
        {"CreateImage('%s%n', '%d', 1, 1, 0, 0, 1, 1)",
         "CreateImage failed. Cannot find a function with 8 parameters. Slide: %s%n. Name: %d"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EXIT(script.Run(text), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << text;
}

} // namespace
