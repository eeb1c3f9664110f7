/*
 * Keeps a system-memory copy of a render-target texture that the processor can read. The
 * constructor registers the buffer with the renderer and makes its surface. Device loss and reset
 * drop and remake the surface, each emptying the buffer. CaptureFrom copies pixels in, and Lock
 * then maps them read-only until Unlock or the next capture.
 */
#include "RenderLIB/DX9/D9OffscreenBuffer.h"

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture2D.h"

namespace RENDER {

D9_OFFSCREEN_BUFFER::D9_OFFSCREEN_BUFFER(D9RENDER* render, int32_t width, int32_t height)
    : pRender(render), Width(width), Height(height)
{
    pRender->OffscreenBuffers.push_back(this);
    OnResetDevice();
}

D9_OFFSCREEN_BUFFER::~D9_OFFSCREEN_BUFFER()
{
    // pRender is null once ForgetRenderer has run, so the buffer leaves the list only while the
    // renderer still exists.
    OnLostDevice();
    if (pRender)
        pRender->OffscreenBuffers.remove(this);
}

void D9_OFFSCREEN_BUFFER::OnResetDevice()
{
    bHasData = false;
    // A surface kept from before is reused, but its pixels are still treated as gone.
    if (pSurface)
        return;
    if (FAILED(pRender->pD3DDevice->CreateOffscreenPlainSurface(static_cast<UINT>(Width), static_cast<UINT>(Height),
                                                                D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &pSurface, nullptr)))
        pSurface = nullptr;
    if (pSurface)
        CheckSoleReference(pSurface, "d9: pSurface buffer has %d references instead of 1\n");
}

void D9_OFFSCREEN_BUFFER::OnLostDevice()
{
    bHasData = false;
    Unlock();
    ReleaseRef(pSurface);
}

void D9_OFFSCREEN_BUFFER::CaptureFrom(TEXTURE2D* renderTarget)
{
    Unlock();
    D9_TEXTURE2D* tex = dynamic_cast<D9_TEXTURE2D*>(renderTarget);
    CORE_ASSERT(tex);
    if (!pSurface)
        return;
    IDirect3DSurface9* level0 = tex->GetSurface();
    bHasData = SUCCEEDED(pRender->pD3DDevice->GetRenderTargetData(level0, pSurface));
    level0->Release();
}

const void* D9_OFFSCREEN_BUFFER::Lock()
{
    // A second Lock returns the same pointer. Nothing is locked before a capture has succeeded, so
    // a failed surface is never touched.
    if (!pLockedBits && bHasData && SUCCEEDED(pSurface->LockRect(&LockedRect, nullptr, D3DLOCK_READONLY)))
        pLockedBits = LockedRect.pBits;
    return pLockedBits;
}

void D9_OFFSCREEN_BUFFER::Unlock()
{
    if (!pLockedBits)
        return;
    pLockedBits = nullptr;
    pSurface->UnlockRect();
}

} // namespace RENDER
