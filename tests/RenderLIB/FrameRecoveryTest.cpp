// Whole frames through the renderer around a lost device: the presentation that finds the
// device lost resets it, and the frames after it draw what the frames before it drew, for
// draw items and for the 2D page ring with a producer that writes its pages' buffers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "DrawTestSupport.h"
#include "Render/Render2D.h"
#include "support/LogCapture.h"

namespace TESTS {
namespace {

using RenderTest::MakeTexture;
using testing::HasSubstr;

constexpr uint32_t kBackground = 0xFF203040;
constexpr uint32_t kRed = 0xFFFF0000;

uint32_t PictureTexel(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 32) << 16 | (y * 32) << 8 | 0x55; }

class FrameRecoveryTest : public DRAW_TEST {
protected:
    void ClearFrame()
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = true;
        clear.bClearDepth = true;
        clear.Color = kBackground;
        Render()->Clear(&clear);
    }

    // The 2D producer: the current page's buffer is made on first use, PageSize bytes of HUD
    // vertices kept locked into the page's relock slot; each quad is written at the fill
    // position and queued as one request.
    void ProduceQuad(RENDER::RENDER2D& pages, RENDER::SHADERDATA_HUD* block, const std::vector<HUD_VERTEX>& quad)
    {
        RENDER::ONE_PAGE& page = pages.Pages[pages.CurrentPage];
        if (!page.pVB) {
            RENDER::VB_DESC desc;
            desc.Format = kHudFormat;
            desc.MaxVertices = pages.PageSize / sizeof(HUD_VERTEX);
            desc.Access = RENDER::RAT_DYNAMIC;
            desc.ppLockTarget = &page.pRelock;
            page.pVB = Render()->CreateVertexBuffer(&desc);
        }
        ASSERT_NE(page.pRelock, nullptr);
        std::memcpy(static_cast<uint8_t*>(page.pRelock) + pages.FillPosition, quad.data(),
                    quad.size() * sizeof(HUD_VERTEX));
        const uint32_t first = pages.FillPosition / sizeof(HUD_VERTEX);
        pages.FillPosition += static_cast<uint32_t>(quad.size() * sizeof(HUD_VERTEX));
        pages.AddRequest(block, {{RENDER::PRIM_TRIANGLESTRIP, first, static_cast<uint32_t>(quad.size())}});
    }
};

TEST_F(FrameRecoveryTest, ALostPresentationResetsAndTheNextFrameDrawsTheSamePixels)
{
    StartDrawing(32, 32, kBackground);
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    block->pMainTexture = UploadTexture(MakeTexture(8, 8, PictureTexel));
    block->MainFilter = 0;
    block->BuildDefines();
    // Default-pool resources that the reset must carry.
    RENDER::RENDER_TARGET* target = nullptr;
    ASSERT_NE(Render()->CreateRenderTarget(target, 16, 16, true, false), nullptr);
    const std::vector<HUD_VERTEX> quad = PixelRect(5, 9, 13, 17, width, height);
    const auto frame = [&] {
        ClearFrame();
        DrawHudQuad(block, quad);
        std::vector<uint32_t> pixels = ReadPixels();
        Render()->EndFrame();
        return pixels;
    };

    const std::vector<uint32_t> before = frame();
    ASSERT_EQ(PixelAt(before, 5, 9) & 0xFFFFFF, PictureTexel(0, 0) & 0xFFFFFF);
    ASSERT_EQ(PixelAt(before, 0, 0) & 0xFFFFFF, kBackground & 0xFFFFFF);

    D3D9::SimulateDeviceLoss(Device());
    {
        TESTS::LOG_CAPTURE log;
        frame();
        EXPECT_THAT(log.Text(), HasSubstr("Perform reset [DEVICE_LOST]\n"));
        EXPECT_THAT(log.Text(), HasSubstr("  d9: device appears to be fully functional\n"));
    }
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(frame(), before);
    Render()->UnloadRenderTarget(target);
}

TEST_F(FrameRecoveryTest, ThePageRingDrawsEachPageAndGoesOnAfterALostDevice)
{
    StartDrawing(48, 8, kBackground);
    RENDER::SHADERDATA_HUD* block = NewHudBlock();
    RENDER::RENDER2D pages;
    pages.Initialize(this, 3, 16384);
    for (int32_t frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        const int32_t page = pages.CurrentPage;
        EXPECT_EQ(page, frame % 3);
        ClearFrame();
        const int32_t left = frame * 6;
        ProduceQuad(pages, block, PixelRect(left, 0, left + 6, 8, width, height, 0.5f, kRed));
        pages.Flush();
        EXPECT_EQ(CheckRect(ReadPixels(), left, 0, left + 6, 8, kRed, kBackground), "");
        if (frame == 4)
            D3D9::SimulateDeviceLoss(Device());
        Render()->EndFrame();
        // Presented: the page is free again, its buffer locked for the producer.
        EXPECT_EQ(pages.Pages[page].WaitingForPage, 0);
        EXPECT_NE(pages.Pages[page].pRelock, nullptr);
    }
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    const size_t vertexBuffers = Render()->VertexBuffers.size();
    TESTS::LOG_CAPTURE log;
    pages.Stop();
    EXPECT_EQ(log.Text(), "Render2D is deinitialized...\n");
    EXPECT_EQ(Render()->VertexBuffers.size(), vertexBuffers - 3);
}

} // namespace
} // namespace TESTS
