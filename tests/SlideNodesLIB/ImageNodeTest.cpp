// The image and picture items and their mask: what each builds (vertex formats, corners,
// texture and mask coordinates), the mask's sources and sharing, skins and consumers, the source
// aspect, sizes, file tests, copies and giving textures back.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "ImageTesting.h"
#include "Render/RenderTexture.h"
#include "Render/ShaderData.h"
#include "Render/VertexFormats.h"
#include "RenderLIB/RecordingRenderer.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "UnlockableRenderer.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/ReadQuad.h"
#include "support/TestNodes.h"
#include "vfs/Root.h"

namespace {

using GAME::IMAGE_NODE;
using GAME::PICTURE_NODE;
using namespace IMAGE_TESTS;
using TESTS::BUFFER_VERTEX;
using TESTS::ReadQuad;

// An image that counts its mask notifications and shader-data updates after construction.
class COUNTING_IMAGE : public IMAGE_NODE {
public:
    using IMAGE_NODE::IMAGE_NODE;
    void OnMaskChanged() override
    {
        ++MaskChanges;
        IMAGE_NODE::OnMaskChanged();
    }
    void UpdateShaderData() override
    {
        ++ShaderUpdates;
        IMAGE_NODE::UpdateShaderData();
    }
    int MaskChanges = 0;
    int ShaderUpdates = 0;
};

// A consumer of an image's texture: remembers the last texture handed to it.
class CONSUMER : public TESTS::TEST_NODE {
public:
    CONSUMER(const std::string& name, GAME::NODE_OWNER* owner) : TESTS::TEST_NODE(name, GAME::NODE_TYPE_QUAD, owner) {}
    void SetSourceTexture(RENDER::TEXTURE* texture) override { pReceived = texture; }
    RENDER::TEXTURE* pReceived = nullptr;
};

// The corners' texture coordinates as (left, top, right, bottom), checked to be the strip's
// top-left, bottom-left, top-right, bottom-right.
GAME::QUAD_TEXCOORDS TexcoordsOf(const std::vector<BUFFER_VERTEX>& quad, bool mask = false)
{
    auto u = [&](int i) { return mask ? quad[i].maskU : quad[i].u; };
    auto v = [&](int i) { return mask ? quad[i].maskV : quad[i].v; };
    EXPECT_EQ(u(0), u(1));
    EXPECT_EQ(u(2), u(3));
    EXPECT_EQ(v(0), v(2));
    EXPECT_EQ(v(1), v(3));
    return {u(0), v(0), u(2), v(1)};
}

void ExpectTexcoords(const GAME::QUAD_TEXCOORDS& got, const GAME::QUAD_TEXCOORDS& expected)
{
    EXPECT_FLOAT_EQ(got.Left, expected.Left);
    EXPECT_FLOAT_EQ(got.Top, expected.Top);
    EXPECT_FLOAT_EQ(got.Right, expected.Right);
    EXPECT_FLOAT_EQ(got.Bottom, expected.Bottom);
}

class ImageNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.StartRenderer(64, 64));
        app.OpenPackage(ImagePackage());
    }
    REF_PTR<COUNTING_IMAGE> Image(const char* file = QUADS, float width = 2.0f, float height = 2.0f)
    {
        return app.Make<COUNTING_IMAGE>("image", file, "", width, height, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    RENDER::TEXDB_SECTION& Section() { return app.GetTextureSection(); }
    // A blank instance of the item made into its copy.
    template <class ITEM> ITEM* CopyOf(ITEM* source)
    {
        REF_PTR<GAME::NODE> blank;
        source->CreateInstance(blank);
        app.Keep(blank.get());
        blank->CopyFrom(source, nullptr, "copy", "slide");
        return static_cast<ITEM*>(blank.get());
    }

    TESTS::NODE_TEST_APP app;
};

// The quad is made by the build flag, and by any crop but the whole texture; its corners are
// top-left, bottom-left, top-right, bottom-right, white, with the crop at its edges.
TEST_F(ImageNodeTest, TheQuadIsBuiltByTheFlagOrByACrop)
{
    struct CASE {
        bool Build;
        float Right;
        bool Built;
    };
    for (const CASE& c : {CASE{false, 1.0f, false}, CASE{false, 0.5f, true}, CASE{true, 1.0f, true}}) {
        auto image = app.Keep(new IMAGE_NODE("i", QUADS, "", 2.0f, 1.0f, 0.0f, 0.0f, c.Right, 1.0f, &app, c.Build));
        ASSERT_EQ(image->Quad.GetBuffer() != nullptr, c.Built) << c.Build << " " << c.Right;
        if (!c.Built)
            continue;
        EXPECT_EQ(image->Quad.GetBuffer()->GetFormat(), 2);
        const std::vector<BUFFER_VERTEX> quad = ReadQuad(image->Quad.GetBuffer());
        const float xs[4] = {-1, -1, 1, 1}, zs[4] = {0.5f, -0.5f, 0.5f, -0.5f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].x, xs[i]);
            EXPECT_EQ(quad[i].y, 0.0f);
            EXPECT_EQ(quad[i].z, zs[i]);
            EXPECT_EQ(quad[i].color, 0xFFFFFFFFu);
        }
        ExpectTexcoords(TexcoordsOf(quad), {0, 0, c.Right, 1});
    }
    auto blank = app.Make<IMAGE_NODE>();
    app.UpdateFrame({blank.get()});
    EXPECT_FALSE(blank->bReadyToDraw);
}

// Switching the mask on loads it once, notifies once and rebuilds the quad with 32-byte vertices
// carrying the mask layer's crop; off gives it back and rebuilds with 24-byte vertices.
TEST_F(ImageNodeTest, TheMaskSwitchesTheVertexFormatAndLoadsOnce)
{
    REF_PTR<COUNTING_IMAGE> image = Image();
    image->LoadMask(LEFT_MASK); // loaded while the mask is off: the same texture comes again
    image->MaskChanges = 0;
    image->MaskLayer.SetCrop(0.0f, 0.25f, 0.5f, 1.0f);

    image->SetMaskEnable(true);
    image->SetMaskEnable(true);
    EXPECT_EQ(image->MaskChanges, 1);
    ASSERT_NE(image->pMaskTexture, nullptr);
    EXPECT_EQ(image->pMaskTexture->GetRefs(), 2u); // the image's and the texture section's
    EXPECT_EQ(image->Quad.DrawBlock().pMaskTexture, image->pMaskTexture);
    EXPECT_EQ(image->Quad.PickBlock().pMaskTexture, nullptr);
    RENDER::VERTEXBUFFER* buffer = image->Quad.GetBuffer();
    EXPECT_EQ(buffer->GetFormat(), 28);
    EXPECT_EQ(RENDER::GetVertexStride(28), 32);
    const std::vector<BUFFER_VERTEX> quad = ReadQuad(buffer);
    ExpectTexcoords(TexcoordsOf(quad), {0, 0, 1, 1});
    ExpectTexcoords(TexcoordsOf(quad, true), {0, 0.25f, 0.5f, 1});

    image->SetMaskEnable(false);
    EXPECT_EQ(image->MaskChanges, 2);
    EXPECT_EQ(image->pMaskTexture, nullptr);
    EXPECT_EQ(image->Quad.DrawBlock().pMaskTexture, nullptr);
    EXPECT_EQ(image->Quad.GetBuffer()->GetFormat(), 2);
    EXPECT_EQ(RENDER::GetVertexStride(2), 24);
}

// LoadMask of the stored file does nothing at all; a key replaces the file, so switching the mask
// off and on loads it by the key. Loading does not switch the mask on.
TEST_F(ImageNodeTest, TheMaskComesFromItsFileOrItsKey)
{
    auto holder = app.Make<IMAGE_NODE>("holder", LEFT_MASK, "", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    const std::string key = Section().GetTextureKey(holder->pCurrentTexture.get());
    REF_PTR<COUNTING_IMAGE> image = Image();

    image->LoadMask(LEFT_MASK);
    EXPECT_FALSE(image->IsMaskEnabled());
    EXPECT_EQ(image->pMaskTexture, holder->pCurrentTexture);
    const int changes = image->MaskChanges, updates = image->ShaderUpdates;
    image->LoadMask(LEFT_MASK);
    EXPECT_EQ(image->MaskChanges, changes);
    EXPECT_EQ(image->ShaderUpdates, updates);

    image->LoadMaskTexcode(key);
    EXPECT_EQ(image->MaskFile, "");
    EXPECT_EQ(image->MaskTextureKey, key);
    image->SetMaskEnable(true);
    image->SetMaskEnable(false);
    EXPECT_EQ(image->pMaskTexture, nullptr);
    image->SetMaskEnable(true);
    EXPECT_EQ(image->pMaskTexture, holder->pCurrentTexture);

    image->LoadMask(LEFT_MASK);
    EXPECT_EQ(image->MaskTextureKey, "");
    EXPECT_EQ(image->MaskFile, LEFT_MASK);
}

// A copy shares the mask texture (and the image's); the source's release unloads neither while
// the copy holds them; the copy's release then gives them back.
TEST_F(ImageNodeTest, ACopyKeepsTheSharedTexturesAfterTheSourceIsReleased)
{
    REF_PTR<COUNTING_IMAGE> image = Image();
    image->LoadMask(LEFT_MASK);
    image->SetMaskEnable(true);
    IMAGE_NODE* copy = CopyOf<IMAGE_NODE>(image.get());
    RENDER::TEXTURE* mask = image->pMaskTexture.get();
    RENDER::TEXTURE* texture = image->pCurrentTexture.get();
    EXPECT_EQ(copy->pMaskTexture, mask);
    EXPECT_EQ(copy->pCurrentTexture, texture);
    EXPECT_EQ(copy->GetName(), "image");
    EXPECT_EQ(copy->Quad.GetBuffer()->GetFormat(), 28);
    EXPECT_NE(copy->PickId, image->PickId);

    image->ReleaseResources();
    EXPECT_NE(Section().GetTextureKey(mask), "");
    EXPECT_NE(Section().GetTextureKey(texture), "");
    app.UpdateFrame({copy});
    EXPECT_TRUE(copy->bReadyToDraw);
    copy->ReleaseResources();
    EXPECT_EQ(Section().GetTextureKey(mask), "");
    EXPECT_EQ(Section().GetTextureKey(texture), "");
}

// Skin 0's texture size through the image crop: 512 x 256 is 2.0, its left half 1.0, whatever skin
// is shown. A crop without height and an image without skins read 1.0.
TEST_F(ImageNodeTest, TheSourceAspectIsSkinZerosThroughTheCrop)
{
    REF_PTR<COUNTING_IMAGE> image = Image(WIDE);
    EXPECT_EQ(image->SourceWidth, 512);
    EXPECT_EQ(image->SourceHeight, 256);
    struct CASE {
        GAME::QUAD_TEXCOORDS Crop;
        float Aspect;
    };
    const CASE cases[] = {
        {{0, 0, 1, 1}, 2.0f}, {{0, 0, 0.5f, 1}, 1.0f}, {{1, 0.5f, 0, 0}, 4.0f}, {{0, 0.5f, 1, 0.5f}, 1.0f}};
    for (const CASE& c : cases) {
        image->ImageLayer.SetCrop(c.Crop.Left, c.Crop.Top, c.Crop.Right, c.Crop.Bottom);
        EXPECT_FLOAT_EQ(image->GetSourceAspect(), c.Aspect) << c.Crop.Right << "," << c.Crop.Bottom;
    }
    image->ImageLayer.SetCrop(0, 0, 1, 1);
    image->AddImageSkin(QUADS, "");
    image->ChangeImageSkin(1);
    EXPECT_FLOAT_EQ(image->GetSourceAspect(), 2.0f);
    EXPECT_FLOAT_EQ(app.Make<IMAGE_NODE>()->GetSourceAspect(), 1.0f);
}

// Skins by file and by key; an index outside the list changes nothing. Consumers get the shown
// texture now and at every change, are entered as often as they are given, leave one entry at
// a time, and are shared by a copy.
TEST_F(ImageNodeTest, SkinsAndTheirConsumers)
{
    REF_PTR<COUNTING_IMAGE> image = Image();
    RENDER::TEXTURE* skin0 = image->pCurrentTexture.get();
    image->AddImageSkin(HOLE, "");
    image->AddImageSkinTexcode(image->GetSourceTexcode());
    ASSERT_EQ(image->Skins.size(), 3u);
    EXPECT_EQ(image->Skins[2], skin0);
    for (const int32_t outside : {-1, 3}) {
        image->ChangeImageSkin(outside);
        EXPECT_EQ(image->CurrentSkin, 0);
        EXPECT_EQ(image->pCurrentTexture, skin0);
    }

    auto consumer = app.Make<CONSUMER>("consumer");
    image->SetQuadSourceFromImage(consumer.get());
    image->SetQuadSourceFromImage(consumer.get());
    EXPECT_EQ(consumer->pReceived, skin0);
    EXPECT_EQ(image->Consumers.size(), 2u);
    image->RemoveTextureConsumer(consumer.get());
    EXPECT_EQ(image->Consumers.size(), 1u);

    image->ChangeImageSkin(1);
    EXPECT_EQ(image->CurrentSkin, 1);
    EXPECT_EQ(consumer->pReceived, image->Skins[1]);
    EXPECT_EQ(image->Quad.DrawBlock().pMainTexture, image->Skins[1]);
    EXPECT_NE(image->GetSourceTexcode(), Section().GetTextureKey(skin0));

    IMAGE_NODE* copy = CopyOf<IMAGE_NODE>(image.get());
    EXPECT_EQ(copy->CurrentSkin, 1);
    EXPECT_EQ(copy->Consumers.size(), 1u);
    copy->ChangeImageSkin(0);
    EXPECT_EQ(consumer->pReceived, skin0);
}

// ResizeBy keeps each side at 0 or more; the quad follows; a change within 1e-5 is none.
TEST_F(ImageNodeTest, ResizeByClampsAtZeroAndRebuildsTheQuad)
{
    REF_PTR<COUNTING_IMAGE> image = Image();
    image->ResizeBy(-1000.0f, 0.0f);
    EXPECT_EQ(image->Width, 0.0f);
    EXPECT_EQ(image->Height, 2.0f);
    for (const BUFFER_VERTEX& vertex : ReadQuad(image->Quad.GetBuffer()))
        EXPECT_EQ(vertex.x, 0.0f);
    image->ResizeBy(0.000001f, 1.0f);
    EXPECT_EQ(image->Width, 0.0f);
    EXPECT_EQ(image->Height, 3.0f);
    EXPECT_EQ(ReadQuad(image->Quad.GetBuffer())[0].z, 1.5f);
}

// Only the package's own entry names count: not a file beside it, nor the name written with
// backslashes or in another case.
TEST_F(ImageNodeTest, DoesFileExistAsksThePackageOnlyAndExactly)
{
    const std::string folder = app.GetFileSystemRoot().GetFolder();
    std::ofstream(folder + "/beside.png") << "x";
    ASSERT_TRUE(app.GetFileSystemRoot().DoesDiskFileExist("beside.png"));
    REF_PTR<COUNTING_IMAGE> image = Image();
    struct CASE {
        const char* Name;
        bool Exists;
    };
    for (const CASE& c : {CASE{"images/quads.png", true}, CASE{"images\\quads.png", false},
                          CASE{"Images/Quads.png", false}, CASE{"beside.png", false}})
        EXPECT_EQ(image->DoesFileExist(c.Name), c.Exists) << c.Name;
}

// The key names the texture and its files; a key the section does not hold is its fatal report.
TEST_F(ImageNodeTest, AnImageByTextureKey)
{
    REF_PTR<COUNTING_IMAGE> image = Image();
    const std::string key = image->GetSourceTexcode();
    auto byKey = app.Make<IMAGE_NODE>("k", key, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(byKey->pCurrentTexture, image->pCurrentTexture);
    EXPECT_NE(byKey->ImageFile.find("quads.png"), std::string::npos);
    EXPECT_EQ(byKey->AlphaFile, "");
    EXPECT_EQ(
        TESTS::ExpectFatal([&] { app.Make<IMAGE_NODE>("x", "2XCLKDS||none.png", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); }),
        "Cannot find texture: 2XCLKDS||none.png");
}

// Each skin goes back to the section and the renderer when its last holder lets it go.
TEST_F(ImageNodeTest, ReleaseGivesBackTheSkinsItHoldsAlone)
{
    REF_PTR<COUNTING_IMAGE> first = Image(), second = Image();
    first->AddImageSkin(HOLE, "");
    RENDER::TEXTURE* shared = first->Skins[0].get();
    RENDER::TEXTURE* own = first->Skins[1].get();
    first->ReleaseResources();
    EXPECT_TRUE(first->Skins.empty());
    EXPECT_EQ(first->pCurrentTexture, nullptr);
    EXPECT_NE(Section().GetTextureKey(shared), "");
    EXPECT_EQ(Section().GetTextureKey(own), "");
    second->ReleaseResources();
    EXPECT_EQ(Section().GetTextureKey(shared), "");
}

// Both react to the pointer through the item-level handlers: a release on the item fires its
// press action, one beside it does not.
TEST_F(ImageNodeTest, AReleaseOnTheItemFiresItsPressAction)
{
    const REF_PTR<GAME::NODE> items[] = {Image(), app.Make<PICTURE_NODE>("p", BAND, 2.0f, 2.0f)};
    for (const REF_PTR<GAME::NODE>& item : items) {
        item->SetPressAction("s", "Press");
        app.UpdateFrame({item.get()});
        for (const float x : {0.0f, 0.5f}) { // the item spans -0.25 to 0.25 across the screen
            bool handled = false;
            item->OnMouseUp(0, x, 0.0f, handled);
            EXPECT_EQ(handled, x == 0.0f);
        }
    }
    EXPECT_EQ(app.Scripts.Log(), (std::vector<std::string>{"s.Press 1 -1", "s.Press 1 -1"}));
}

// Items reach their own visitor operations.
TEST_F(ImageNodeTest, ImagesAndPicturesVisitTheirOwnOperations)
{
    struct VISITOR : GAME::NODE_VISITOR {
        void VisitNode(GAME::NODE*) override { ADD_FAILURE(); }
        void VisitImage(IMAGE_NODE*) override { Seen += "image "; }
        void VisitPicture(PICTURE_NODE*) override { Seen += "picture"; }
        std::string Seen;
    } visitor;
    Image()->AcceptSelf(visitor);
    app.Make<PICTURE_NODE>("p", BAND, 1.0f, 1.0f)->AcceptSelf(visitor);
    EXPECT_EQ(visitor.Seen, "image picture");
}

// A 300 x 200 picture in its 512 x 256 texture covers (0, 0, 0.5859375, 0.78125) of it; its own
// crop is scaled into that rectangle, the mask crop is not.
TEST_F(ImageNodeTest, APictureShowsItsCropScaledIntoItsTextureRectangle)
{
    auto picture = app.Keep(new PICTURE_NODE("p", BAND, 3.0f, 2.0f, &app, false));
    auto* texture = dynamic_cast<RENDER::TEXTURE2D*>(picture->pTexture.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(picture->SourceWidth, 300);
    EXPECT_EQ(picture->GetBaseCropRight(), 0.5859375f);
    EXPECT_EQ(picture->GetBaseCropBottom(), 0.78125f);
    EXPECT_NE(picture->GetSourceTexcode(), "");
    ExpectTexcoords(TexcoordsOf(ReadQuad(picture->Quad.GetBuffer())), {0, 0, 0.5859375f, 0.78125f});

    picture->SetCrop(0.5f, 0.0f, 1.0f, 1.0f);
    picture->LoadMask(LEFT_MASK);
    picture->SetMaskEnable(true);
    picture->MaskLayer.SetCrop(0.5f, 0.0f, 1.0f, 0.5f);
    const std::vector<BUFFER_VERTEX> quad = ReadQuad(picture->Quad.GetBuffer());
    EXPECT_EQ(picture->Quad.GetBuffer()->GetFormat(), 28);
    ExpectTexcoords(TexcoordsOf(quad), {0.29296875f, 0, 0.5859375f, 0.78125f});
    ExpectTexcoords(TexcoordsOf(quad, true), {0.5f, 0, 1, 0.5f});

    // The picture's texture is clamped and never transformed.
    for (RENDER::SHADERDATA_HUD* block : {&picture->Quad.DrawBlock(), &picture->Quad.PickBlock()}) {
        EXPECT_EQ(block->MainAddressU, 3);
        EXPECT_EQ(block->MainAddressV, 3);
        EXPECT_FALSE(block->bMainMatrix);
    }
}

// The section reports no size for a picture it had loaded before (without a cache entry); the
// second picture of the file still covers just the picture.
TEST_F(ImageNodeTest, ASecondPictureOfTheFileCoversThePictureToo)
{
    auto first = app.Keep(new PICTURE_NODE("a", BAND, 3.0f, 2.0f, &app, false));
    auto second = app.Keep(new PICTURE_NODE("b", BAND, 3.0f, 2.0f, &app, false));
    EXPECT_EQ(second->pTexture, first->pTexture);
    EXPECT_EQ(second->SourceWidth, 300);
    EXPECT_EQ(second->SourceHeight, 200);
    EXPECT_EQ(second->GetBaseCropRight(), 0.5859375f);
    EXPECT_EQ(second->GetBaseCropBottom(), 0.78125f);
}

// The blank picture is neither drawn nor picked until its copy fills it; the copy keeps the
// shared texture after the source's release.
TEST_F(ImageNodeTest, APictureCopySharesItsTexture)
{
    auto picture = app.Make<PICTURE_NODE>("p", BAND, 3.0f, 2.0f);
    picture->SetCrop(0.5f, 0.0f, 1.0f, 1.0f);
    REF_PTR<GAME::NODE> blank;
    picture->CreateInstance(blank);
    app.Keep(blank.get());
    app.UpdateFrame({blank.get()});
    EXPECT_FALSE(blank->bReadyToDraw);
    blank->CopyFrom(picture.get(), nullptr, "copy", "slide");
    auto* copy = static_cast<PICTURE_NODE*>(blank.get());
    RENDER::TEXTURE* texture = picture->pTexture.get();
    EXPECT_EQ(copy->pTexture, texture);
    ExpectTexcoords(TexcoordsOf(ReadQuad(copy->Quad.GetBuffer())), {0.29296875f, 0, 0.5859375f, 0.78125f});
    picture->ReleaseResources();
    EXPECT_NE(Section().GetTextureKey(texture), "");
    app.UpdateFrame({copy});
    EXPECT_TRUE(copy->bReadyToDraw);
}

// A vertex buffer that cannot be locked is unloaded with one line and the item is not drawn;
// nothing unwritten ever reaches the renderer.
TEST(ImageNodeFailures, ALockThatFailsLeavesTheItemWithoutAQuad)
{
    TESTS::UNLOCKABLE_APP app;

    auto image = app.Make<IMAGE_NODE>();
    TESTS::LOG_CAPTURE log;
    image->ResizeBy(1.0f, 0.0f);
    EXPECT_EQ(log.Count("node: temp: cannot write the vertices of its quad; it is not drawn\n"), 1u);
    EXPECT_EQ(app.Renderer.Unloaded, 1);
    EXPECT_EQ(image->Quad.GetBuffer(), nullptr);
    image->pCurrentTexture.reset(new RenderTest::TEST_TEXTURE());
    app.UpdateFrame({image.get()});
    GAME::LAYER_MAP layers;
    image->Render(1.0f, layers);
    EXPECT_FALSE(image->bReadyToDraw);
    EXPECT_EQ(app.Renderer.Draws, 0);
    image->ReleaseResources();
}

} // namespace
