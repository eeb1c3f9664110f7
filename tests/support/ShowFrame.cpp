/*
 * Drives one frame of a real slide manager against a renderer, and reads a 2D texture back into
 * memory through a temporary off-screen buffer.
 */
#include "support/ShowFrame.h"

#include <cstring>

#include "Render/LightRegistry.h"
#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Manager/SlideManager.h"

namespace TESTS {

void RunShowFrame(GAME::SLIDEMANAGER& manager, RENDER::RENDER_INTERFACE* render, double step, double time)
{
    const float sunColor[4] = {manager.SunColor.r, manager.SunColor.g, manager.SunColor.b, manager.SunColor.a};
    render->SetLights({RENDER::MakeSunLight(sunColor, manager.SunDir)});
    const float ambient[3] = {manager.AmbientColor.r, manager.AmbientColor.g, manager.AmbientColor.b};
    render->SetAmbient(ambient);
    manager.ProcessKeyEvents();
    // The camera is applied to the renderer and its frustum refreshed before Update, so Update and
    // the passes that follow see this frame's view.
    manager.MainCamera.ApplyToRender();
    manager.MainCamera.UpdateFrustum();
    manager.Update(step, time);
    manager.RenderPickPass();
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
    clear.Color = manager.BackColor;
    render->Clear(&clear);
    manager.RenderEnvObject(time);
    manager.Render();
    manager.ProcessMouseEvents();
}

std::vector<uint32_t> ReadTexture(RENDER::RENDER_INTERFACE* render, RENDER::TEXTURE2D* texture)
{
    const uint32_t width = texture->GetWidth(), height = texture->GetHeight();
    RENDER::OFFSCREEN_BUFFER* capture = nullptr;
    render->CreateOffscreenBuffer(capture, width, height);
    capture->CaptureFrom(texture);
    // The product is taken in size_t so it cannot wrap in 32 bits. The copy below takes
    // width*height*4 contiguous bytes from the lock; for example, 64 x 48 gives 12288 bytes.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // When the lock yields nothing, the vector stays all zero.
    if (const void* data = capture->Lock())
        std::memcpy(pixels.data(), data, pixels.size() * sizeof(uint32_t));
    capture->Unlock();
    render->UnloadOffscreenBuffer(capture);
    return pixels;
}

} // namespace TESTS
