// The renderer's surface resources as callers see them: render targets (a texture drawn into
// between Begin and End), off-screen buffers (a system-memory copy of a render-target texture,
// read on the processor) and depth-stencil buffers. All are counted (REFERENCEABLE), handed out
// by the render interface (CreateRenderTarget, CreateOffscreenBuffer, CreateDepthStencilBuffer)
// and given back through its unload operations.
#pragma once

#include <cstdint>

#include "ReferenceHelper.h"
#include "Render/RenderTexture.h"

namespace RENDER {

class RENDER_TARGET : public REFERENCEABLE {
public:
    // Makes the target the one drawn into and clears it: colour (0xAARRGGBB), depth 1.0,
    // stencil 0.
    virtual void Begin(uint32_t clearColor) = 0;
    // Draws what is queued into the target and puts the previous target back.
    virtual void End() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    // The target's texture, as a counted reference written into the holder and returned.
    virtual TEXTURE2D* GetTexture(TEXTURE2D*& holder) = 0;
    // Copies the target's texture over the whole back buffer, stretched to its size, without
    // drawing anything; false when the renderer cannot copy it there (the caller then draws it).
    virtual bool CopyToBackBuffer() { return false; }
};

class OFFSCREEN_BUFFER : public REFERENCEABLE {
public:
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    // The pixels of the last capture as 0xAARRGGBB words, rows top first, width x 4 bytes
    // each; null before the first capture and after a device reset. Stays valid until Unlock.
    virtual const void* Lock() = 0;
    virtual void Unlock() = 0;
    // Copies level 0 of a render-target texture of the buffer's size.
    virtual void CaptureFrom(TEXTURE2D* renderTarget) = 0;
};

class DEPTH_STENCIL_BUFFER : public REFERENCEABLE {};

} // namespace RENDER
