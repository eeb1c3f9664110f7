// Switching the surface a render-target slot draws into.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {

void D9RENDER::SetRenderTargetSurface(IDirect3DSurface9* surface, int32_t index)
{
    CORE_ASSERT(index >= 0 && index < 2);
    Flush();
    if (pCurrentRenderTarget[index] == surface) {
        LOG_ERROR("d9: double SetRenderTarget( %p ) -- ignored\n", static_cast<void*>(surface));
        return;
    }
    EndSceneIfBegun();
    ReleaseRef(pCurrentRenderTarget[index]);
    pD3DDevice->SetRenderTarget(static_cast<DWORD>(index), surface);
    pCurrentRenderTarget[index] = TakeRef(surface);
    // Setting a target resets the device viewport to the whole target: the kept one goes back.
    SetViewport(Viewport);
}

} // namespace RENDER
