#include "ResourceFixture.h"

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace TESTS {

void RenderResourceTest::SetUp() { Restart(RENDER_OWNER::HeadlessSettings(kBackBufferWidth, kBackBufferHeight)); }

void RenderResourceTest::TearDown() { owner.reset(); }

void RenderResourceTest::Restart(const RENDER::VIDEO_SETTINGS& settings)
{
    owner.reset();
    owner = std::make_unique<RENDER_OWNER>();
    ASSERT_TRUE(owner->Initialize(settings));
}

RENDER::TEXTURE2D* RenderResourceTest::Create2D(RENDER::TFMT format, uint32_t width, uint32_t height, uint32_t levels,
                                                bool renderTarget, uint32_t usage, const std::string& name)
{
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = format;
    desc.Width = width;
    desc.Height = height;
    desc.Levels = levels;
    desc.RenderTarget = renderTarget;
    desc.Usage = usage;
    desc.Name = name;
    RENDER::TEXTURE* holder = nullptr;
    Render()->CreateTexture(holder, desc);
    EXPECT_NE(holder, nullptr) << name;
    return static_cast<RENDER::TEXTURE2D*>(holder);
}

void RenderResourceTest::LoseAndResetDevice()
{
    RENDER::D9RENDER* render = Render();
    IDirect3DDevice9* device = render->pD3DDevice;
    D3D9::SimulateDeviceLoss(device);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    render->ClearCachedDeviceObjects();
    for (DWORD stage = 0; stage < RENDER::D9RENDER::kStages; ++stage)
        device->SetTexture(stage, nullptr);
    for (RENDER::D9_TEXTURE* texture : render->Textures)
        texture->OnLostDevice();
    for (RENDER::D9_DEPTH_STENCIL_BUFFER* buffer : render->DepthStencilBuffers)
        buffer->OnLostDevice();
    for (RENDER::D9_OFFSCREEN_BUFFER* buffer : render->OffscreenBuffers)
        buffer->OnLostDevice();
    for (RENDER::D9_RENDER_TARGET* target : render->RenderTargets)
        target->OnLostDevice();
    for (IDirect3DSurface9*& target : render->pCurrentRenderTarget)
        ReleaseRef(target);
    ReleaseRef(render->pZStencil);
    ReleaseRef(render->pBackBuffer);

    ASSERT_EQ(device->Reset(&render->PresentationParameters), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &render->pBackBuffer), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&render->pZStencil), D3D_OK);
    render->pCurrentRenderTarget[0] = TakeRef(render->pBackBuffer);

    for (RENDER::D9_TEXTURE* texture : render->Textures)
        texture->OnResetDevice();
    for (RENDER::D9_DEPTH_STENCIL_BUFFER* buffer : render->DepthStencilBuffers)
        buffer->OnResetDevice();
    for (RENDER::D9_OFFSCREEN_BUFFER* buffer : render->OffscreenBuffers)
        buffer->OnResetDevice();
    for (RENDER::D9_RENDER_TARGET* target : render->RenderTargets)
        target->OnResetDevice();
    render->RestoreCachedStates();
}

unsigned long ReferencesOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

std::vector<uint8_t> Pattern(uint64_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 37 + seed * 101 + (i >> 8)) & 0xFF);
    return bytes;
}

} // namespace TESTS
