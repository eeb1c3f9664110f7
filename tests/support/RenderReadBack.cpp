/*
 * Reads device pixels into vectors of words. The back buffer is read directly through the device,
 * and a texture is captured into an off-screen buffer of its size, whose locked bytes are copied
 * out.
 */
#include "support/RenderReadBack.h"

#include <cstring>

#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/DeviceTestSupport.h"

namespace TESTS {

std::vector<uint32_t> ReadBackBuffer(RENDER::D9RENDER* render)
{
    render->EndSceneIfBegun();
    return PlatformTest::ReadSurface(render->pD3DDevice, render->pBackBuffer);
}

std::vector<uint32_t> ReadTexture(RENDER::RENDER_INTERFACE* render, RENDER::TEXTURE2D* texture)
{
    const uint32_t width = texture->GetWidth(), height = texture->GetHeight();
    RENDER::OFFSCREEN_BUFFER* capture = nullptr;
    render->CreateOffscreenBuffer(capture, width, height);
    capture->CaptureFrom(texture);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // If the lock yields nothing, the pixels stay 0; the buffer is unlocked and unloaded either
    // way.
    if (const void* data = capture->Lock())
        std::memcpy(pixels.data(), data, pixels.size() * sizeof(uint32_t));
    capture->Unlock();
    render->UnloadOffscreenBuffer(capture);
    return pixels;
}

} // namespace TESTS
