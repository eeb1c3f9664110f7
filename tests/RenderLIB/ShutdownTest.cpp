// Shutting the renderer down: the leak report of what callers did not give back, the state
// that waits for the last unload, and the device kept until the renderer is deleted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "DrawTestSupport.h"
#include "HeadlessRender.h"
#include "support/LogCapture.h"

namespace {

using RENDER::RENDER_STATE_FINISHED;
using RENDER::RENDER_STATE_SHUTTING_DOWN;

// Each test starts a 32 x 32 headless renderer. The helpers create one resource of each kind, so
// that Deinitialize has something left over to report and the tests can then give it back.
class ShutdownTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override { Start(32, 32); }

    // Creates a single-level 4 x 4 A8R8G8B8 texture whose Name is the text the leak report prints
    // after "Texture purpouse". The helper returns a value, so it uses EXPECT_NE rather than
    // ASSERT_NE, which gtest allows only in void functions. On failure the caller gets nullptr.
    RENDER::TEXTURE* NamedTexture(const std::string& name)
    {
        RENDER::TEXTURE_DESC desc;
        desc.Format = RENDER::TFMT_A8R8G8B8;
        desc.Width = desc.Height = 4;
        desc.Levels = 1;
        desc.Name = name;
        RENDER::TEXTURE* texture = nullptr;
        EXPECT_NE(Render()->CreateTexture(texture, desc), nullptr);
        return texture;
    }

    RENDER::VERTEXBUFFER* VertexBuffer()
    {
        RENDER::VB_DESC desc;
        // Format 25 is the same format whose vertex declaration the first test expects to be gone
        // after Deinitialize.
        desc.Format = 25;
        desc.MaxVertices = 4;
        return Render()->CreateVertexBuffer(&desc);
    }

    RENDER::INDEXBUFFER* IndexBuffer()
    {
        RENDER::IB_DESC desc;
        desc.IndexFormat = RENDER::INDEX_FORMAT_16;
        desc.MaxIndices = 6;
        return Render()->CreateIndexBuffer(&desc);
    }
};

// Right after Start, the only textures are the built-in white and black ones. Deinitialize
// therefore finds nothing left over: it logs only "finished", moves straight to FINISHED and drops
// the textures and vertex declarations. The Direct3D device stays until the renderer itself is
// deleted.
TEST_F(ShutdownTest, NothingLeftFinishesAtOnceAndKeepsTheDevice)
{
    ASSERT_NE(Render()->pWhiteTexture.get(), nullptr);
    ASSERT_EQ(Render()->Textures.size(), 2u);  // white and black
    TESTS::LOG_CAPTURE log;
    Render()->Deinitialize();
    EXPECT_EQ(log.Text(), "RENDER: finished...\n");
    EXPECT_EQ(Render()->State, RENDER_STATE_FINISHED);
    EXPECT_EQ(Render()->pWhiteTexture.get(), nullptr);
    EXPECT_EQ(Render()->pBlackTexture.get(), nullptr);
    EXPECT_TRUE(Render()->Textures.empty());
    EXPECT_EQ(Render()->GetVertexDeclaration(25), nullptr);
    EXPECT_NE(Render()->pD3DDevice, nullptr);
}

// Each list gets one leftover, reported as a count in a fixed order of kinds. The texture count is
// 2 with only one texture made here: the "_rt" entry comes with the render target.
TEST_F(ShutdownTest, ReportsEachKindLeftAndFinishesAtTheLastUnload)
{
    RENDER::VERTEXBUFFER* vertices = VertexBuffer();
    RENDER::INDEXBUFFER* indices = IndexBuffer();
    RENDER::DEPTH_STENCIL_BUFFER* depth = nullptr;
    ASSERT_NE(Render()->CreateDepthStencilBuffer(depth, 64, 64), nullptr);
    RENDER::OFFSCREEN_BUFFER* offscreen = nullptr;
    ASSERT_NE(Render()->CreateOffscreenBuffer(offscreen, 16, 16), nullptr);
    RENDER::RENDER_TARGET* target = nullptr;
    ASSERT_NE(Render()->CreateRenderTarget(target, 16, 16, true, false), nullptr);
    RENDER::TEXTURE* crate = NamedTexture("textures/crate.png");

    {
        TESTS::LOG_CAPTURE log;
        Render()->Deinitialize();
        EXPECT_EQ(log.Text(), "RENDER: Not unloaded vertex buffers: 1\n"
                              "RENDER: Not unloaded index buffers: 1\n"
                              "RENDER: Not unloaded depth stencil: 1\n"
                              "RENDER: Not unloaded Offscreen Buffers: 1\n"
                              "RENDER: Not unloaded Render Targets: 1\n"
                              "RENDER: Not unloaded textures: 2\n"
                              "    Texture purpouse: _rt\n"
                              "    Texture purpouse: textures/crate.png\n");
    }
    // With resources still out, the renderer waits in SHUTTING_DOWN instead of finishing.
    EXPECT_EQ(Render()->State, RENDER_STATE_SHUTTING_DOWN);

    TESTS::LOG_CAPTURE log;
    // The textures list empties first and the vertex buffer goes last. State stays SHUTTING_DOWN
    // until that final unload, so finishing waits for every list and not just one kind.
    Render()->UnloadTexture(crate);
    Render()->UnloadRenderTarget(target);
    Render()->UnloadOffscreenBuffer(offscreen);
    Render()->UnloadDepthStencilBuffer(depth);
    Render()->UnloadIndexBuffer(indices);
    EXPECT_EQ(Render()->State, RENDER_STATE_SHUTTING_DOWN);
    Render()->UnloadVertexBuffer(vertices);
    EXPECT_EQ(Render()->State, RENDER_STATE_FINISHED);
    EXPECT_EQ(log.Text(), "RENDER: finished...\n");
}

// The texture is destroyed by its last reference rather than through UnloadTexture, so no unload
// runs the finish check at the moment the lists become empty.
TEST_F(ShutdownTest, AnUnloadOfNothingStillFinishesWhenTheListsHaveEmptied)
{
    RENDER::TEXTURE* crate = NamedTexture("crate");
    Render()->Deinitialize();
    ASSERT_EQ(Render()->State, RENDER_STATE_SHUTTING_DOWN);
    // The last reference goes without an unload: the texture leaves its list as it is destroyed.
    ReleaseRef(crate);
    ASSERT_TRUE(Render()->Textures.empty());
    EXPECT_EQ(Render()->State, RENDER_STATE_SHUTTING_DOWN);

    TESTS::LOG_CAPTURE log;
    RENDER::TEXTURE* nothing = nullptr;
    // An unload of a null texture still runs the check. It sees that all lists are empty and
    // finishes.
    Render()->UnloadTexture(nothing);
    EXPECT_EQ(Render()->State, RENDER_STATE_FINISHED);
    EXPECT_EQ(log.Text(), "RENDER: finished...\n");
}

class ShutdownDrawTest : public TESTS::DRAW_TEST {};

// A HUD quad draw creates shader objects and compiles pixel and vertex programs. Deinitialize must
// release all of them without the "rc must be 0" complaint, and leave no current shader behind.
TEST_F(ShutdownDrawTest, ShaderObjectsAndCompiledProgramsGoWithIt)
{
    StartDrawing(16, 16);
    DrawHudQuad(NewHudBlock(), TESTS::PixelRect(0, 0, 8, 8, width, height));
    ASSERT_NE(Render()->pShaders[0], nullptr);
    ASSERT_FALSE(Render()->PixelPrograms.empty());
    ASSERT_FALSE(Render()->VertexPrograms.empty());

    TESTS::LOG_CAPTURE log;
    Render()->Deinitialize();
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("rc must be 0")));
    EXPECT_EQ(log.Count("RENDER: Not unloaded vertex buffers: 1\n"), 1u);  // the quad's, given back at the end
    for (RENDER::SHADER* shader : Render()->pShaders)
        EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(Render()->pCurrentShader, nullptr);
    EXPECT_TRUE(Render()->PixelPrograms.empty());
    EXPECT_TRUE(Render()->VertexPrograms.empty());
}

} // namespace
