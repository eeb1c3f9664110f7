#include "support/RenderReadBack.h"

#include <gtest/gtest.h>

#include <cstring>

#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

std::vector<uint32_t> ReadSurfacePixels(IDirect3DDevice9* device, IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc))) {
        ADD_FAILURE() << "GetDesc failed";
        return {};
    }
    IDirect3DSurface9* memory = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &memory,
                                                   nullptr))) {
        ADD_FAILURE() << "CreateOffscreenPlainSurface failed";
        return {};
    }
    std::vector<uint32_t> pixels;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(device->GetRenderTargetData(surface, memory)) &&
        SUCCEEDED(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width],
                        static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        static_cast<size_t>(desc.Width) * 4);
        memory->UnlockRect();
    } else {
        ADD_FAILURE() << "the surface could not be read";
    }
    memory->Release();
    return pixels;
}

std::vector<uint32_t> ReadBackBuffer(RENDER::D9RENDER* render)
{
    render->EndSceneIfBegun();
    return ReadSurfacePixels(render->pD3DDevice, render->pBackBuffer);
}

} // namespace TESTS
