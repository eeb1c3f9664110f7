/*
 * Keeps each depth-stencil buffer in the renderer's list for its lifetime and its surface in step
 * with device resets: OnLostDevice releases the surface and OnResetDevice makes it again at the
 * stored size in the presentation's depth format.
 */
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"

#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {

D9_DEPTH_STENCIL_BUFFER::D9_DEPTH_STENCIL_BUFFER(D9RENDER* render, uint32_t width, uint32_t height)
    : pRender(render), Width(width), Height(height)
{
    // Joining the list before the surface is made means the reset hooks reach the buffer from then
    // on.
    pRender->DepthStencilBuffers.push_back(this);
    OnResetDevice();
}

D9_DEPTH_STENCIL_BUFFER::~D9_DEPTH_STENCIL_BUFFER()
{
    OnLostDevice();
    if (pRender)
        pRender->DepthStencilBuffers.remove(this);
}

void D9_DEPTH_STENCIL_BUFFER::OnLostDevice() { ReleaseRef(pZStencilSurf); }

void D9_DEPTH_STENCIL_BUFFER::OnResetDevice()
{
    // A surface that still exists is kept, so a second call makes no new one.
    if (pZStencilSurf)
        return;
    IDirect3DSurface9* pZStencilA = nullptr;
    GuardCall(pRender->pD3DDevice->CreateDepthStencilSurface(Width, Height,
                                                             pRender->PresentationParameters.AutoDepthStencilFormat,
                                                             D3DMULTISAMPLE_NONE, 0, TRUE, &pZStencilA, nullptr),
              "d9_interface.pD3DDevice->CreateDepthStencilSurface( Width, Height, "
              "d9_interface.PresentationParameters.AutoDepthStencilFormat, D3DMULTISAMPLE_NONE,0,TRUE, "
              "&pZStencilA,NULL )");
    pZStencilSurf = pZStencilA;
    if (pZStencilSurf)
        CheckSoleReference(pZStencilSurf, "d9: zstencil [pZStencilSurf] buffer has %d references instead of 1\n");
}

} // namespace RENDER
