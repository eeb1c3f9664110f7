// RENDER::D9_OFFSCREEN_BUFFER: a system-memory X8R8G8B8 copy of a render-target texture that
// the program reads on the processor (the pick pass of the selection buffer, frame capture).
// It holds pixels only after a capture; a device reset empties it.
#pragma once

#include <cstdint>

#include "Platform/D3D9/d3d9.h"
#include "Render/RenderSurfaces.h"

namespace RENDER {

class D9RENDER;

class D9_OFFSCREEN_BUFFER : public OFFSCREEN_BUFFER {
public:
    // Appends the buffer to the renderer's off-screen list and makes its surface.
    D9_OFFSCREEN_BUFFER(D9RENDER* render, int32_t width, int32_t height);
    // Releases the surface and leaves the list.
    ~D9_OFFSCREEN_BUFFER() override;

    // The captured pixels go with the surface.
    void OnLostDevice() override;
    // A new, empty surface.
    void OnResetDevice() override;
    const void* Lock() override;
    void Unlock() override;
    // The buffer holds pixels from here on when the copy succeeded.
    void CaptureFrom(TEXTURE2D* renderTarget) override;

    bool IsCreated() const { return pSurface != nullptr; }
    // The renderer is being destroyed before this buffer: nothing may reach it any more.
    void ForgetRenderer() { pRender = nullptr; }

    D9RENDER* pRender;
    IDirect3DSurface9* pSurface = nullptr;  // system memory, one reference
    D3DLOCKED_RECT LockedRect = {};         // of the last lock
    int32_t Width;
    int32_t Height;
    const void* pLockedBits = nullptr;      // null when not locked
    bool bHasData = false;                  // a capture has filled the surface since it was made
};

} // namespace RENDER
