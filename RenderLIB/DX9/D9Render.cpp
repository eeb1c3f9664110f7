#include <algorithm>

#include "RenderLIB/DX9/D9Render.h"

#include <new>

#include "Core/NewBug/NewBug.h"

namespace RENDER {

RENDER_INTERFACE* CreateRenderer() { return new (std::nothrow) D9RENDER(); }

D9RENDER::D9RENDER()
{
    for (bool& feature : AdapterLimits.Features)
        feature = false;
    AdapterLimits.MaxTextureSide = 256;
    AdapterLimits.TextureUnits = 1;
    AdapterLimits.MaxAnisotropy = 1.0f;
    AdapterLimits.MaxLights = 0;
    AdapterLimits.bEnabled = false;
}

// Lets go of every device object the renderer still holds, the device and Direct3D last.
D9RENDER::~D9RENDER()
{
    pWhiteTexture.reset();
    pBlackTexture.reset();
    ForgetRegisteredResources();
    DeleteShaderObjects();
    ReleaseShaderPrograms();
    ReleaseDevice();
    ReleaseRef(pD3D);
}

// Submit and Draw draw at once: nothing is ever queued.
void D9RENDER::Flush() {}

void D9RENDER::SetViewport(const VIEWPORT& viewport)
{
    Flush();
    Viewport = viewport;
    D3DSURFACE_DESC target;
    if (!pCurrentRenderTarget[0] || FAILED(pCurrentRenderTarget[0]->GetDesc(&target)))
        return;
    const float width = static_cast<float>(target.Width);
    const float height = static_cast<float>(target.Height);
    // The device viewport lies inside the target: a rectangle reaching past clip space is cut at
    // its edges (a negative pixel offset has no DWORD value).
    const float left = std::clamp(viewport.Left, -1.0f, 1.0f);
    const float right = std::clamp(viewport.Right, left, 1.0f);
    const float top = std::clamp(viewport.Top, -1.0f, 1.0f);
    const float bottom = std::clamp(viewport.Bottom, -1.0f, top);
    D3DVIEWPORT9 device;
    device.X = static_cast<DWORD>((left + 1.0f) * width / 2.0f);
    device.Y = static_cast<DWORD>((1.0f - top) * height / 2.0f);
    device.Width = static_cast<DWORD>((right - left) * width / 2.0f);
    device.Height = static_cast<DWORD>((top - bottom) * height / 2.0f);
    device.MinZ = viewport.MinZ;
    device.MaxZ = viewport.MaxZ;
    pD3DDevice->SetViewport(&device);
}

void D9RENDER::CheckShutdown()
{
    if (State != RENDER_STATE_SHUTTING_DOWN)
        return;
    if (!VertexBuffers.empty() || !Textures.empty() || !IndexBuffers.empty() || !DepthStencilBuffers.empty() ||
        !OffscreenBuffers.empty() || !RenderTargets.empty())
        return;
    State = RENDER_STATE_FINISHED;
    LOG_INFO("RENDER: finished...\n");
}

void D9RENDER::Clear(const CLEAR_COMMAND* command)
{
    Flush();
    bPersistingDisplay = false;
    EndSceneIfBegun();
    DWORD flags = 0;
    if (command->bClearDepth)
        flags |= D3DCLEAR_ZBUFFER;
    if (command->bClearColor)
        flags |= D3DCLEAR_TARGET;
    if (command->bClearStencil && StencilBits > 0)
        flags |= D3DCLEAR_STENCIL;
    pD3DDevice->Clear(0, nullptr, flags, command->Color, command->Depth, command->Stencil);
}

} // namespace RENDER
