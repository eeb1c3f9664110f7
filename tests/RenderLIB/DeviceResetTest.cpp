// A lost device recovered on the stand-in's loss hook: one resource of every registry list,
// cached states that change the picture, the log of the recovery, and the same frame drawn
// before and after.

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>

#include "BufferFixture.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "support/LogCapture.h"

namespace {

using namespace BUFFER_TESTS;

// Each snippet is found in the text after the one before it.
void ExpectInOrder(const std::string& text, std::initializer_list<const char*> snippets)
{
    // Each search starts just past the previous match, which is what makes order matter. Example:
    // for {"a", "b"} in "ba", "a" is found at index 1, the search for "b" starts at index 2 and
    // fails. The first miss ends the check, so only one failure is reported, together with the
    // whole text.
    size_t at = 0;
    for (const char* snippet : snippets) {
        const size_t found = text.find(snippet, at);
        if (found == std::string::npos) {
            ADD_FAILURE() << "missing, or out of order: \"" << snippet << "\" in\n" << text;
            return;
        }
        // The cursor moves past the whole snippet, so matches never overlap, and a snippet that is
        // listed twice must appear twice.
        at = found + std::string(snippet).size();
    }
}

// These are the four ARGB texels of the 2x2 "crate" texture; its level pitch of 8 bytes is 2
// texels of 4 bytes each.
const std::vector<uint32_t> kCrate = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

class DeviceResetTest : public BufferTest {
protected:
    void SetUp() override
    {
        BufferTest::SetUp();
        // Nine vertices make three triangles, and the nine indices 0..8 in order let the single
        // indexed draw cover all three.
        vertices = CreateVB(9, RENDER::RAT_WRITEONCE);
        Fill(vertices, ThreeTriangles());
        indices = CreateIB(RENDER::INDEX_FORMAT_16, 9, RENDER::RAT_WRITEONCE);
        Fill<uint16_t>(indices, {0, 1, 2, 3, 4, 5, 6, 7, 8});

        RENDER::TEXTURE_DESC desc;
        desc.Format = RENDER::TFMT_A8R8G8B8;
        desc.Width = desc.Height = 2;
        desc.Levels = 1;
        desc.Name = "crate";
        ASSERT_NE(render->CreateTexture(crate, desc), nullptr);
        static_cast<RENDER::TEXTURE2D*>(crate)->SetLevelData(0, 2, 2, 8, kCrate.data());
        desc.Name = "paint";
        ASSERT_NE(render->CreateDynamicTexture2D(paint, desc), nullptr);
        ASSERT_NE(render->CreateRenderTarget(target, 16, 16, true, false), nullptr);
        ASSERT_NE(render->CreateOffscreenBuffer(offscreen, 16, 16), nullptr);
        ASSERT_NE(render->CreateDepthStencilBuffer(depth, 64, 64), nullptr);
        // Default-pool textures still bound to the device when it is lost.
        RENDER::TEXTURE2D* targetTexture = nullptr;
        // The reference that GetTexture returns is given back by ReleaseRef once the texture is
        // bound, so the binding is what keeps it attached to the device.
        target->GetTexture(targetTexture);
        render->BindTexture(1, targetTexture);
        render->BindTexture(2, paint);
        ReleaseRef(targetTexture);

        // Only red is written: green and blue triangles come out black unless it is restored.
        render->SetRenderStateCached(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA);
        // Neither value is the device default (ADDRESSU is WRAP, stage 2 uses coordinate set 2),
        // so the checks after the reset pass only if the caches write them back.
        render->SetSamplerStateCached(3, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        render->SetTextureStageStateCached(2, D3DTSS_TEXCOORDINDEX, 5);
    }

    void TearDown() override
    {
        render->UnloadTexture(crate);
        // paint is passed through a TEXTURE* variable, the pointer type UnloadTexture is given
        // elsewhere.
        TEXTURE* painted = paint;
        render->UnloadTexture(painted);
        render->UnloadRenderTarget(target);
        render->UnloadOffscreenBuffer(offscreen);
        render->UnloadDepthStencilBuffer(depth);
        BufferTest::TearDown();
    }

    // The draw clears the screen, makes the colour program current, draws all nine indices and
    // samples three points, one per triangle.
    std::array<uint32_t, 3> DrawFrame()
    {
        ClearScreen();
        program->Use(kColorFormat);
        D9(indices)->DrawIndexedRanges(D9(vertices), {{RENDER::PRIM_TRIANGLELIST, 0, 9}});
        return Samples();
    }

    // As the presentation that finds the device lost and then ready to be reset.
    void LosePresentation(UINT stillLostAnswers)
    {
        // The count goes to the loss hook. With 0, Reset succeeds at once; with 2, the log also
        // shows "Reset() is OK". Present then reports the loss just as a real frame would.
        D3D9::SimulateDeviceLoss(device, stillLostAnswers);
        render->EndSceneIfBegun();
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    }

    using TEXTURE = RENDER::TEXTURE;
    RENDER::VERTEXBUFFER* vertices = nullptr;
    RENDER::INDEXBUFFER* indices = nullptr;
    TEXTURE* crate = nullptr;
    RENDER::TEXTURE2D* paint = nullptr;
    RENDER::RENDER_TARGET* target = nullptr;
    RENDER::OFFSCREEN_BUFFER* offscreen = nullptr;
    RENDER::DEPTH_STENCIL_BUFFER* depth = nullptr;
};

TEST_F(DeviceResetTest, RestoresEveryResourceAndStateAndDrawsTheSameFrame)
{
    const std::array<uint32_t, 3> before = DrawFrame();
    // Colour writes are limited to red, so the green and blue triangles come out black; getting
    // the same array after the reset shows that the state survived.
    ASSERT_EQ(before, (std::array<uint32_t, 3>{kRed, kBlack, kBlack}));
    // If the count after the reset equals this one, every default-pool resource released for the
    // reset was created again, with none added or missing.
    const int defaultPool = D3D9::DefaultPoolResourceCount(device);

    LosePresentation(0);
    // ResetDevice starts from this state: the loss has been seen and the device reports that it
    // can be reset.
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    TESTS::LOG_CAPTURE log;
    render->ResetDevice("DEVICE_LOST");
    const std::string text = log.Text();
    ExpectInOrder(text, {"ERROR", "Perform reset [DEVICE_LOST]\n", "\nDEVICE_LOST RECOVER\n{\n",
                         "  d9: preparing to Reset()...\n", "    d9: releasing all unmanaged resources...\n",
                         "    d9: releasing BackBuffer etc...\n", "  d9: performing Reset()...\n",
                         "    d9: restoring BackBuffer...\n", "    d9: restoring all unmanaged resources...\n",
                         "    d9: restoring the stateblock...\n", "  d9: device appears to be fully functional\n",
                         "}\n\n"});
    // The only ERROR is the reset's own. When no still-lost answers are queued, the "Reset() is
    // OK" line is not logged at all.
    EXPECT_EQ(log.Count("ERROR"), 1u) << text;
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Reset() is OK")));

    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(D3D9::DefaultPoolResourceCount(device), defaultPool);
    EXPECT_NE(render->pBackBuffer, nullptr);
    // Render target 0 points at the new back buffer again, not at a surface released for the
    // reset.
    EXPECT_EQ(render->pCurrentRenderTarget[0], render->pBackBuffer);
    EXPECT_TRUE(dynamic_cast<RENDER::D9_TEXTURE2D*>(paint)->IsCreated());
    EXPECT_TRUE(static_cast<RENDER::D9_RENDER_TARGET*>(target)->pRenderTex->IsCreated());
    EXPECT_TRUE(static_cast<RENDER::D9_OFFSCREEN_BUFFER*>(offscreen)->IsCreated());
    EXPECT_NE(static_cast<RENDER::D9_DEPTH_STENCIL_BUFFER*>(depth)->pZStencilSurf, nullptr);
    // Level 0 is read back through Lock to compare it with the texels uploaded before the loss.
    const auto* texels = static_cast<const uint32_t*>(crate->Lock(0));
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(texels, texels + 4), kCrate);  // a managed texture keeps its contents
    crate->Unlock(0);

    // The caches wrote their states back to the reset device.
    EXPECT_EQ(DeviceRenderState(D3DRS_COLORWRITEENABLE),
              static_cast<DWORD>(D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA));
    DWORD value = 0;
    ASSERT_EQ(device->GetSamplerState(3, D3DSAMP_ADDRESSU, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_CLAMP));
    ASSERT_EQ(device->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
    EXPECT_EQ(value, 5u);
    // Stream 0 is empty after the reset even though the first frame drew from a vertex buffer, so
    // the next draw has to bind it again.
    EXPECT_EQ(render->pStream0, nullptr);

    // The same three samples and a successful Present show that the reset device draws as it did
    // before.
    EXPECT_EQ(DrawFrame(), before);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceResetTest, ADeviceStillLostIsWaitedForThenReset)
{
    const std::array<uint32_t, 3> before = DrawFrame();
    // After two still-lost answers, ResetDevice waits and then resets, and the log shows "Reset()
    // is OK" between performing the reset and restoring the back buffer.
    LosePresentation(2);
    TESTS::LOG_CAPTURE log;
    render->ResetDevice("DEVICE_LOST");
    const std::string text = log.Text();
    ExpectInOrder(text, {"  d9: performing Reset()...\n", "  d9: Reset() is OK...\n", "    d9: restoring BackBuffer...\n"});
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(DrawFrame(), before);
}

} // namespace
