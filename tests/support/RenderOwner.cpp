/*
 * Owns a renderer for the tests. It is created and asked for its display modes at construction,
 * deleted at destruction, and started on demand with settings kept in the owner.
 */
#include "support/RenderOwner.h"

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

RENDER_OWNER::RENDER_OWNER()
{
    Render = RENDER::CreateRenderer();
    if (!Render)
        FATAL("%s", "CreateRenderer failed\n");
    Render->EnumerateDisplayModes(DisplayModes, CurrentDisplayMode);
}

RENDER_OWNER::~RENDER_OWNER() { delete Render; }

bool RENDER_OWNER::Initialize(const RENDER::VIDEO_SETTINGS& settings)
{
    VideoSettings = settings;
    // The renderer gets the address of the kept copy, so later reads see VideoSettings rather than
    // the caller's settings.
    const bool running = Render->Initialize(&VideoSettings);
    if (!running)
        LOG_ERROR("Failed to init Render\n");
    return running;
}

RENDER::VIDEO_SETTINGS RENDER_OWNER::HeadlessSettings(int32_t width, int32_t height)
{
    RENDER::VIDEO_SETTINGS settings;
    settings.bFullScreen = false;
    settings.nWidth = width;
    settings.nHeight = height;
    settings.hDeviceWindow = nullptr;
    return settings;
}

RENDER::D9RENDER* RENDER_OWNER::D9() const { return static_cast<RENDER::D9RENDER*>(Render); }

} // namespace TESTS
