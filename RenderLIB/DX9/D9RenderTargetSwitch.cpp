// Switching between the back buffer and texture render targets. The viewport is kept in
// normalised device coordinates and applied again to each new target.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture2D.h"

namespace RENDER {

// Slot 0 or 1 only. pCurrentRenderTarget holds one reference per slot: the old surface is released
// before the device switches, and the new one is taken after.
void D9RENDER::SetRenderTargetSurface(IDirect3DSurface9* surface, int32_t index)
{
    Flush();
    CORE_ASSERT(index >= 0 && index < 2);
    // A repeated surface is logged and ignored before the scene is ended, so a duplicate call
    // changes nothing.
    if (pCurrentRenderTarget[index] == surface) {
        LOG_ERROR("d9: double SetRenderTarget( %p ) -- ignored\n", static_cast<void*>(surface));
        return;
    }
    EndSceneIfBegun();
    ReleaseRef(pCurrentRenderTarget[index]);
    pD3DDevice->SetRenderTarget(static_cast<DWORD>(index), surface);
    pCurrentRenderTarget[index] = TakeRef(surface);
    // Direct3D 9 resets the viewport to the full size of a new render target, so the stored
    // viewport is applied again.
    SetViewport(Viewport);
}

void D9RENDER::SetRenderTarget(const RENDER_TARGET_COMMAND* commandAddress)
{
    CORE_ASSERT(commandAddress);
    const RENDER_TARGET_COMMAND& command = *commandAddress;
    CORE_ASSERT(command.pTexture);
    CORE_ASSERT(command.pTexture->CanBeSetAsRenderTarget());
    if (command.pDepthStencil) {
        auto* surf = dynamic_cast<D9_DEPTH_STENCIL_BUFFER*>(command.pDepthStencil);
        CORE_ASSERT(surf);
        GuardCall(pD3DDevice->SetDepthStencilSurface(surf->pZStencilSurf),
                  "pD3DDevice->SetDepthStencilSurface(surf->pZStencilSurf)");
        // The flag tells SetPrimaryRenderTarget to put the renderer's own pZStencil back.
        bDepthSurfaceReplaced = true;
    }
    auto* tex = dynamic_cast<D9_TEXTURE2D*>(command.pTexture);
    CORE_ASSERT(tex);
    IDirect3DSurface9* surface = tex->GetSurface();
    SetRenderTargetSurface(surface, 0);
    // GetSurface's reference is released here; SetRenderTargetSurface has taken its own.
    surface->Release();
}

void D9RENDER::SetPrimaryRenderTarget(const RENDER_TARGET_COMMAND*)
{
    // With the back buffer already current, the call returns before the depth-stencil surface is
    // touched.
    if (pCurrentRenderTarget[0] == pBackBuffer) {
        LOG_ERROR("d9: double SET_PRIMARY_RENDER_TARGET -- ignored\n");
        return;
    }
    if (bDepthSurfaceReplaced) {
        GuardCall(pD3DDevice->SetDepthStencilSurface(pZStencil), "pD3DDevice->SetDepthStencilSurface(pZStencil)");
        bDepthSurfaceReplaced = false;
    }
    SetRenderTargetSurface(pBackBuffer, 0);
}

} // namespace RENDER
