// RENDER::D9_DEPTH_STENCIL_BUFFER: a depth-stencil surface of its own size in the device's
// depth format, for render targets drawn with another depth than the back buffer's
// (SetRenderTarget with a depth-stencil buffer).
#pragma once

#include <cstdint>

#include "Platform/D3D9/d3d9.h"
#include "Render/RenderSurfaces.h"

namespace RENDER {

class D9RENDER;

class D9_DEPTH_STENCIL_BUFFER : public DEPTH_STENCIL_BUFFER {
public:
    // Appends the buffer to the renderer's depth-stencil list and makes the surface.
    D9_DEPTH_STENCIL_BUFFER(D9RENDER* render, uint32_t width, uint32_t height);
    // Releases the surface and leaves the list.
    ~D9_DEPTH_STENCIL_BUFFER() override;

    // Around a device reset: the surface goes before it and is made again after it. Making it
    // is a guarded call: a device that refuses stops the program.
    void OnLostDevice();
    void OnResetDevice();

    // The renderer is being destroyed before this buffer: nothing may reach it any more.
    void ForgetRenderer() { pRender = nullptr; }

    D9RENDER* pRender;
    uint32_t Width;
    uint32_t Height;
    IDirect3DSurface9* pZStencilSurf = nullptr;  // one reference
};

} // namespace RENDER
