/*
 * A render target owns a texture made through the renderer and, depending on the device, a
 * multisampled colour surface and a depth-stencil surface of its own. The constructor registers
 * the target, makes the texture, then runs the same OnResetDevice path that a device reset uses;
 * OnLostDevice drops every device surface, including any that Begin saved. Begin saves the
 * device's current colour target (and its depth-stencil surface when the target has its own),
 * installs the target's surfaces and clears them. End resolves the multisampled surface into the
 * texture and puts the saved surfaces back. Calls are expected in Begin, then End order.
 */
#include "RenderLIB/DX9/D9RenderTarget.h"

#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture2D.h"

namespace RENDER {

D9_RENDER_TARGET::D9_RENDER_TARGET(D9RENDER* render, uint32_t width, uint32_t height, bool alpha, bool antialiased)
    : pRender(render), Width(width), Height(height), bAlpha(alpha),
      bAntialiazing(antialiased && render->PresentationParameters.MultiSampleType != D3DMULTISAMPLE_NONE)
{
    // The target joins the list before anything can fail, so a target whose texture was refused is
    // still removed by its destructor.
    pRender->RenderTargets.push_back(this);
    TEXTURE_DESC desc;
    desc.Type = TEXTURE_TYPE_2D;
    desc.Format = alpha ? TFMT_A8R8G8B8 : TFMT_X8R8G8B8;
    desc.Usage = 0;
    desc.Width = width;
    desc.Height = height;
    desc.Levels = 1;
    desc.RenderTarget = true;
    desc.Name = "_rt";
    TEXTURE* made = nullptr;
    pRender->CreateTexture(made, desc);
    pRenderTex.Holder() = dynamic_cast<D9_TEXTURE2D*>(made); // the created reference moves in
    // A texture of another kind fails the cast and leaves pRenderTex empty, so its reference is
    // released here rather than lost.
    if (made && !pRenderTex)
        ReleaseRef(made);
    OnResetDevice();
}

D9_RENDER_TARGET::~D9_RENDER_TARGET()
{
    if (pRenderTex) {
        TEXTURE* tex = pRenderTex.get();
        pRenderTex.Holder() = nullptr; // the reference moves to the unload
        if (pRender)
            pRender->UnloadTexture(tex);
        else
            ReleaseRef(tex);
    }
    // OnLostDevice also releases any surfaces that a Begin without its End left saved.
    OnLostDevice();
    if (pRender)
        pRender->RenderTargets.remove(this);
}

void D9_RENDER_TARGET::OnResetDevice()
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    const D3DPRESENT_PARAMETERS& parameters = pRender->PresentationParameters;
    // The null checks let OnResetDevice run again without leaking: after OnLostDevice it remakes
    // only the surfaces that were released.
    if (bAntialiazing && !pSurface) {
        if (FAILED(device->CreateRenderTarget(Width, Height, bAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                              parameters.MultiSampleType, parameters.MultiSampleQuality, FALSE,
                                              &pSurface, nullptr)))
            pSurface = nullptr;
        if (pSurface)
            CheckSoleReference(pSurface, "d9:render surface has %d references instead of 1\n");
    }
    // Example: with a 1280x720 back buffer, a 2048x512 target is wider and gets its own
    // depth-stencil surface, while a 1024x512 target uses the depth-stencil surface already bound
    // on the device.
    const bool largerThanBackBuffer = Width > parameters.BackBufferWidth || Height > parameters.BackBufferHeight;
    if (largerThanBackBuffer && !pZStencilSurf) {
        // TRUE is the Discard argument, so the depth contents are not kept once the surface is
        // switched away.
        if (FAILED(device->CreateDepthStencilSurface(Width, Height, parameters.AutoDepthStencilFormat,
                                                     parameters.MultiSampleType, parameters.MultiSampleQuality, TRUE,
                                                     &pZStencilSurf, nullptr)))
            pZStencilSurf = nullptr;
        if (pZStencilSurf)
            CheckSoleReference(pZStencilSurf, "d9: zstencil [rendertarget] buffer has %d references instead of 1\n");
    }
}

void D9_RENDER_TARGET::OnLostDevice()
{
    ReleaseRef(pPrevRenderTarget);
    ReleaseRef(pPrevZStencil);
    ReleaseRef(pZStencilSurf);
    ReleaseRef(pSurface);
}

// A second Begin before End replaces the saved surfaces; the earlier ones are released so that
// the device's own surfaces are never held past a reset.
void D9_RENDER_TARGET::Begin(uint32_t clearColor)
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    // The depth-stencil surface is swapped only when the target owns one; otherwise the
    // depth-stencil surface already bound stays in use.
    if (pZStencilSurf) {
        ReleaseRef(pPrevZStencil);
        GuardCall(device->GetDepthStencilSurface(&pPrevZStencil),
                  "d9_interface.pD3DDevice->GetDepthStencilSurface(&pPrevZStencil)");
        GuardCall(device->SetDepthStencilSurface(pZStencilSurf),
                  "d9_interface.pD3DDevice->SetDepthStencilSurface(pZStencilSurf)");
    }
    ReleaseRef(pPrevRenderTarget);
    GuardCall(device->GetRenderTarget(0, &pPrevRenderTarget),
              "d9_interface.pD3DDevice->GetRenderTarget(0, &pPrevRenderTarget)");
    // The texture's level comes with a reference of its own; the device keeps the target alive.
    IDirect3DSurface9* target = DrawsThroughSurface() ? pSurface : pRenderTex->GetSurface();
    const HRESULT result = device->SetRenderTarget(0, target);
    if (!DrawsThroughSurface())
        target->Release();
    GuardCall(result,
              "d9_interface.pD3DDevice->SetRenderTarget(0, bAntialiazing ? pSurface : pRenderTex->GetSurface())");

    // Depth is cleared to 1.0 and stencil to 0 on every Begin, together with the colour.
    CLEAR_COMMAND clear;
    clear.bClearDepth = true;
    clear.bClearColor = true;
    clear.bClearStencil = true;
    clear.Depth = 1.0f;
    clear.Color = clearColor;
    clear.Stencil = 0;
    pRender->Clear(&clear);
}

void D9_RENDER_TARGET::End()
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    pRender->Flush();
    // Only a multisampled surface needs resolving; otherwise drawing already landed in the
    // texture.
    if (DrawsThroughSurface())
        pRenderTex->CopyFromSurface(pSurface);
    // Both pointers are tested: pPrevZStencil is null when Begin had no depth-stencil surface to
    // swap in, or after OnLostDevice released it between Begin and End.
    if (pZStencilSurf && pPrevZStencil) {
        GuardCall(device->SetDepthStencilSurface(pPrevZStencil),
                  "d9_interface.pD3DDevice->SetDepthStencilSurface(pPrevZStencil)");
        ReleaseRef(pPrevZStencil);
    }
    if (pPrevRenderTarget) {
        GuardCall(device->SetRenderTarget(0, pPrevRenderTarget),
                  "d9_interface.pD3DDevice->SetRenderTarget(0, pPrevRenderTarget)");
        ReleaseRef(pPrevRenderTarget);
    }
}

bool D9_RENDER_TARGET::CopyToBackBuffer()
{
    D3DSURFACE_DESC back = {};
    // Every check fails softly with false, including a multisampled back buffer and a failed
    // GetDesc.
    if (!pRender || !pRender->pBackBuffer || !pRenderTex || !pRenderTex->ok() ||
        FAILED(pRender->pBackBuffer->GetDesc(&back)) || back.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    pRender->Flush();
    IDirect3DSurface9* level0 = pRenderTex->GetSurface();
    // Example: a 1280x720 target onto a 1280x720 back buffer copies with D3DTEXF_NONE; a 640x360
    // target is stretched with linear filtering.
    const bool sameSize = Width == back.Width && Height == back.Height;
    const HRESULT result = pRender->pD3DDevice->StretchRect(level0, nullptr, pRender->pBackBuffer, nullptr,
                                                            sameSize ? D3DTEXF_NONE : D3DTEXF_LINEAR);
    // The reference that GetSurface gave is released whether or not StretchRect succeeded.
    level0->Release();
    return SUCCEEDED(result);
}

TEXTURE2D* D9_RENDER_TARGET::GetTexture(TEXTURE2D*& holder)
{
    // The caller's holder gets a reference of its own; pRenderTex keeps the target's reference.
    holder = TakeRef<TEXTURE2D>(pRenderTex.get());
    return holder;
}

} // namespace RENDER
