#include "ScriptShow.h"

#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "support/ManagerFrame.h"
#include "support/RenderReadBack.h"

namespace TESTS {

SCRIPT_SHOW::SCRIPT_SHOW(const SCRIPT_FILES& files) : script(files)
{
    script.app.VideoSettings.nWidth = SIZE;
    script.app.VideoSettings.nHeight = SIZE;
    script.app.Initialize();
    if (!FONTSYSTEM::Library) {
        FONTSYSTEM::Init();
        bFontsStarted = true;
    }
    Manager().Initialize();
    GAME::PROJECTING_CAMERA& camera = Manager().MainCamera;
    PlaceTestCamera(camera);
    camera.Scale = 1.0f;
    camera.Aspect = 1.0f;
}

SCRIPT_SHOW::~SCRIPT_SHOW()
{
    Manager().Deinitialize();
    script.app.Deinitialize();
    if (bFontsStarted)
        FONTSYSTEM::Shutdown();
}

GAME::NODE* SCRIPT_SHOW::Item(const std::string& key)
{
    const auto found = Manager().NodesHash.find(key);
    return found == Manager().NodesHash.end() ? nullptr : found->second.get();
}

void SCRIPT_SHOW::Frame(double step)
{
    script.app.dAnimationTime += step;
    RENDER::RENDER_INTERFACE* render = script.app.GetRenderInterface();
    RunManagerFrame(Manager(), render, step, script.app.dAnimationTime);
    pixels = ReadBackBuffer(static_cast<RENDER::D9RENDER*>(render));
}

uint32_t SCRIPT_SHOW::RgbAt(const GEOMETRY::V3& point) const
{
    float screen[2];
    script.app.SlideManager.MainCamera.ProjectToScreen(screen, SIZE, SIZE, point);
    const auto x = static_cast<int32_t>(screen[0]), y = static_cast<int32_t>(screen[1]);
    if (x < 0 || y < 0 || x >= SIZE || y >= SIZE || pixels.size() < size_t(SIZE) * SIZE)
        return 0xFFFFFFFFu; // no colour a pixel has after the alpha is masked off
    return pixels[static_cast<size_t>(y) * SIZE + x] & 0xFFFFFFu;
}

void SCRIPT_SHOW::PointerAt(const GEOMETRY::V3& point, float& x, float& y) const
{
    float clip[2];
    script.app.SlideManager.MainCamera.Project(clip, point);
    x = clip[0];
    y = clip[1];
}

} // namespace TESTS
