// RENDER::D9_RENDER_TARGET: a texture the program draws into between Begin and End. With
// antialiasing on the device, drawing goes into a multisampled surface that End resolves into
// the texture; a target wider or taller than the back buffer brings its own depth-stencil
// surface, since the device's is too small for it.
#pragma once

#include <cstdint>

#include "Platform/D3D9/d3d9.h"
#include "ReferenceHelper.h"
#include "Render/RenderSurfaces.h"

namespace RENDER {

class D9RENDER;
class D9_TEXTURE2D;

class D9_RENDER_TARGET : public RENDER_TARGET {
public:
    // Appends the target to the renderer's render-target list, makes its texture through
    // CreateTexture ("_rt", A8R8G8B8 with alpha, else X8R8G8B8) and its surfaces. The texture
    // may be missing afterwards (the device refused it); CreateRenderTarget then drops the target.
    D9_RENDER_TARGET(D9RENDER* render, uint32_t width, uint32_t height, bool alpha, bool antialiased);
    // Unloads the texture, releases the surfaces and leaves the list.
    ~D9_RENDER_TARGET() override;

    void Begin(uint32_t clearColor) override;
    void End() override;
    // Releases the surfaces of its own and the ones Begin saved.
    void OnLostDevice() override;
    // Makes the multisampled surface and the depth-stencil surface the target needs.
    void OnResetDevice() override;
    TEXTURE2D* GetTexture(TEXTURE2D*& holder) override;
    // A device copy (StretchRect), which a multisampled back buffer cannot take.
    bool CopyToBackBuffer() override;

    // The renderer is being destroyed before this target: nothing may reach it any more.
    void ForgetRenderer() { pRender = nullptr; }

    D9RENDER* pRender;
    IDirect3DSurface9* pZStencilSurf = nullptr;      // only when larger than the back buffer
    IDirect3DSurface9* pSurface = nullptr;           // multisampled colour, only when antialiased
    REF_PTR<D9_TEXTURE2D> pRenderTex;
    IDirect3DSurface9* pPrevRenderTarget = nullptr;  // saved by Begin, one reference
    IDirect3DSurface9* pPrevZStencil = nullptr;      // saved by Begin, one reference
    uint32_t Width;
    uint32_t Height;
    bool bAlpha;
    bool bAntialiazing;  // only when the device itself is multisampled

private:
    // Drawing goes through the multisampled surface (a missing one falls back to the texture).
    bool DrawsThroughSurface() const { return bAntialiazing && pSurface; }
};

} // namespace RENDER
