/*
 * Drives a slide manager through one whole frame against a renderer, and places the camera the
 * tests share.
 */
#include "support/ManagerFrame.h"

#include "Render/LightRegistry.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Manager/SlideManager.h"

namespace TESTS {

void RunManagerFrame(GAME::SLIDEMANAGER& manager, RENDER::RENDER_INTERFACE* render, double step, double time)
{
    // The sun light is rebuilt from the manager's lights each frame, and the renderer gets a list
    // holding that one light.
    const float sunColor[4] = {manager.Lights.SunColor.r, manager.Lights.SunColor.g, manager.Lights.SunColor.b,
                               manager.Lights.SunColor.a};
    render->SetLights({RENDER::MakeSunLight(sunColor, manager.Lights.SunDir)});
    const float ambient[3] = {manager.Lights.AmbientColor.r, manager.Lights.AmbientColor.g,
                              manager.Lights.AmbientColor.b};
    render->SetAmbient(ambient);
    manager.ProcessKeyEvents();
    // The camera is applied to the renderer and its frustum refreshed before Update and the passes
    // that follow.
    manager.Camera.Main.ApplyToRender();
    manager.Camera.Main.UpdateFrustum();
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

void PlaceTestCamera(GAME::PROJECTING_CAMERA& camera)
{
    // Rows 0 to 2 are the camera's axes with w 0, and row 3 is its position with w 1: first row
    // +x, second row +z, third row +y.
    camera.SetRow(0, GEOMETRY::V3(1, 0, 0), 0);
    camera.SetRow(1, GEOMETRY::V3(0, 0, 1), 0);
    camera.SetRow(2, GEOMETRY::V3(0, 1, 0), 0);
    camera.SetRow(3, GEOMETRY::V3(0, -4, 0), 1);
    camera.NearDistance = 0.1f;
    camera.FarDistance = 10000.0f;
}

} // namespace TESTS
