#include "DeviceReset.h"

#include <gtest/gtest.h>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace TESTS {
namespace {

void ReleaseResourceDeviceObjects(RENDER::D9RENDER* render)
{
    for (RENDER::D9_VERTEXBUFFER* buffer : render->VertexBuffers)
        buffer->WaitForUnlock(true);
    for (RENDER::D9_INDEXBUFFER* buffer : render->IndexBuffers)
        buffer->WaitForUnlock(true);
    render->ClearCachedDeviceObjects();
    // The device keeps what is bound to its samplers alive, and a live default-pool texture
    // stops a Reset.
    for (DWORD stage = 0; stage < RENDER::D9RENDER::kStages; ++stage)
        render->pD3DDevice->SetTexture(stage, nullptr);
    for (RENDER::D9_TEXTURE* texture : render->Textures)
        texture->OnLostDevice();
    for (RENDER::D9_VERTEXBUFFER* buffer : render->VertexBuffers)
        buffer->ReleaseDeviceObject();
    for (RENDER::D9_INDEXBUFFER* buffer : render->IndexBuffers)
        buffer->ReleaseDeviceObject();
    for (RENDER::D9_DEPTH_STENCIL_BUFFER* buffer : render->DepthStencilBuffers)
        buffer->OnLostDevice();
    for (RENDER::D9_OFFSCREEN_BUFFER* buffer : render->OffscreenBuffers)
        buffer->OnLostDevice();
    for (RENDER::D9_RENDER_TARGET* target : render->RenderTargets)
        target->OnLostDevice();
}

void RestoreResourceDeviceObjects(RENDER::D9RENDER* render)
{
    for (RENDER::D9_TEXTURE* texture : render->Textures)
        texture->OnResetDevice();
    for (RENDER::D9_VERTEXBUFFER* buffer : render->VertexBuffers)
        buffer->CreateDeviceObject();
    for (RENDER::D9_INDEXBUFFER* buffer : render->IndexBuffers)
        buffer->CreateDeviceObject();
    for (RENDER::D9_DEPTH_STENCIL_BUFFER* buffer : render->DepthStencilBuffers)
        buffer->OnResetDevice();
    for (RENDER::D9_OFFSCREEN_BUFFER* buffer : render->OffscreenBuffers)
        buffer->OnResetDevice();
    for (RENDER::D9_RENDER_TARGET* target : render->RenderTargets)
        target->OnResetDevice();
}

} // namespace

void LoseAndResetDevice(RENDER::D9RENDER* render)
{
    IDirect3DDevice9* device = render->pD3DDevice;
    D3D9::SimulateDeviceLoss(device);
    render->EndSceneIfBegun();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    ReleaseResourceDeviceObjects(render);
    for (IDirect3DSurface9*& target : render->pCurrentRenderTarget)
        ReleaseRef(target);
    ReleaseRef(render->pZStencil);
    ReleaseRef(render->pBackBuffer);
    // Refused while any default-pool resource is still alive.
    ASSERT_EQ(device->Reset(&render->PresentationParameters), D3D_OK) << D3D9::AsDevice(device)->LastError();
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &render->pBackBuffer), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&render->pZStencil), D3D_OK);
    render->pCurrentRenderTarget[0] = TakeRef(render->pBackBuffer);
    RestoreResourceDeviceObjects(render);
    render->RestoreCachedStates();
}

} // namespace TESTS
