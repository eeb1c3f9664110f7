// The renderer's surface operations: creating and unloading depth-stencil buffers, off-screen
// buffers and render targets, and letting go of the registered resources when the renderer
// itself goes.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9HandOut.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace RENDER {
// Success is judged by the device surface the new object made: a null pZStencilSurf means the
// device refused the buffer, and HandOut receives that test together with the object and the
// caller's holder.
DEPTH_STENCIL_BUFFER* D9RENDER::CreateDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& holder, uint32_t width,
                                                         uint32_t height)
{
    D9_DEPTH_STENCIL_BUFFER* buffer = new D9_DEPTH_STENCIL_BUFFER(this, width, height);
    return HandOut(holder, buffer, buffer->pZStencilSurf != nullptr);
}

OFFSCREEN_BUFFER* D9RENDER::CreateOffscreenBuffer(OFFSCREEN_BUFFER*& holder, uint32_t width, uint32_t height)
{
    // The offscreen buffer takes signed sizes, so a width above 2147483647 becomes negative on the
    // way in; its success is read from IsCreated rather than from a surface pointer.
    D9_OFFSCREEN_BUFFER* buffer =
        new D9_OFFSCREEN_BUFFER(this, static_cast<int32_t>(width), static_cast<int32_t>(height));
    return HandOut(holder, buffer, buffer->IsCreated());
}

RENDER_TARGET* D9RENDER::CreateRenderTarget(RENDER_TARGET*& holder, uint32_t width, uint32_t height, bool alpha,
                                            bool antialiased)
{
    D9_RENDER_TARGET* target = new D9_RENDER_TARGET(this, width, height, alpha, antialiased);
    return HandOut(holder, target, target->pRenderTex != nullptr);
}

void D9RENDER::UnloadDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& buffer)
{
    if (buffer) {
        // A buffer of another kind fails the cast and trips the assert; the offscreen and
        // render-target unloads below cast without such a check.
        D9_DEPTH_STENCIL_BUFFER* surf = dynamic_cast<D9_DEPTH_STENCIL_BUFFER*>(buffer);
        CORE_ASSERT(surf);
        // The list entry is removed before the reference is released, so the list keeps no pointer
        // to an object that the release may end.
        DepthStencilBuffers.remove(surf);
        ReleaseRef(buffer);
    }
    CheckShutdown();
}

void D9RENDER::UnloadOffscreenBuffer(OFFSCREEN_BUFFER*& buffer)
{
    if (buffer) {
        OffscreenBuffers.remove(static_cast<D9_OFFSCREEN_BUFFER*>(buffer));
        ReleaseRef(buffer);
    }
    CheckShutdown();
}

void D9RENDER::UnloadRenderTarget(RENDER_TARGET*& target)
{
    if (target) {
        RenderTargets.remove(static_cast<D9_RENDER_TARGET*>(target));
        ReleaseRef(target);
    }
    CheckShutdown();
}

// Each registered texture and surface is told the renderer is going away; a render target then
// holds a null pRender, so its destructor releases its texture itself and leaves the renderer's
// lists alone.
void D9RENDER::ForgetRegisteredResources()
{
    for (D9_TEXTURE* texture : Textures)
        texture->ForgetRenderer();
    for (D9_DEPTH_STENCIL_BUFFER* buffer : DepthStencilBuffers)
        buffer->ForgetRenderer();
    for (D9_OFFSCREEN_BUFFER* buffer : OffscreenBuffers)
        buffer->ForgetRenderer();
    for (D9_RENDER_TARGET* target : RenderTargets)
        target->ForgetRenderer();
}

} // namespace RENDER
