// The slide manager's render pass (render-target requests, environment node, slides, statistics
// overlay), its pick pass into the "select" target, and the viewport fit.

#include <cmath>

#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace GAME {

// The layer set of the passes: kept between frames so that entering layers allocates nothing.
namespace {
LAYER_MAP& PassLayers()
{
    static LAYER_MAP layers;
    return layers;
}
} // namespace

void SLIDEMANAGER::RenderSlide(SLIDE_NODE& slide)
{
    LAYER_MAP& layers = PassLayers();
    layers.Clear();
    slide.Render(1.0f, layers);
    for (const int32_t layer : layers)
        slide.RenderLayer(layer);
}

void SLIDEMANAGER::RenderSlides()
{
    for (const auto* list : {&Slides, &CameraLinkedSlides})
        for (size_t i = 0; i < list->size(); ++i)
            RenderSlide(*REF_PTR<SLIDE_NODE>((*list)[i]));
}

void SLIDEMANAGER::FaceCameraLinkedSlides(const GEOMETRY::MATRIX& facing)
{
    for (size_t i = 0; i < CameraLinkedSlides.size(); ++i)
        CameraLinkedSlides[i]->FaceCamera(facing);
}

// Each request draws through the target's camera lent to the main camera. Camera-linked slides
// are placed facing that camera by their world matrices alone (their tasks and update functions
// ran once this frame already), and facing the main camera again afterwards.
void SLIDEMANAGER::ServeRenderTargetRequests()
{
    std::vector<RENDER_TARGET_REQUEST> requests;
    requests.swap(RenderTargetRequests);
    const PROJECTING_CAMERA kept = Camera.Main;
    bool faced = false;
    for (const RENDER_TARGET_REQUEST& request : requests) {
        RENDER_TARGET_NODE& target = *request.Target;
        target.BeginRender();
        Camera.Main = target.Camera;
        Camera.Main.pApplication = pApplication;
        Camera.Main.ApplyToRender();
        Camera.Main.UpdateFrustum();
        const GEOMETRY::MATRIX facing = Camera.FacingMatrix();
        if (request.Slide.empty()) {
            FaceCameraLinkedSlides(facing);
            faced = faced || !CameraLinkedSlides.empty();
            RenderSlides();
        } else if (const REF_PTR<SLIDE_NODE> slide = REF_PTR<SLIDE_NODE>(FindSlide(request.Slide))) {
            if (IsCameraLinkedSlide(request.Slide)) {
                slide->FaceCamera(facing);
                faced = true;
            }
            RenderSlide(*slide);
        }
        target.EndRender();
    }
    Camera.Main = kept;
    Camera.Main.ApplyToRender();
    Camera.Main.UpdateFrustum();
    if (faced)
        FaceCameraLinkedSlides(Camera.FacingMatrix());
    // A request holds its target until it is served: the target may no longer be reached.
    for (const RENDER_TARGET_REQUEST& request : requests)
        request.Target->LeftByTop();
}

void SLIDEMANAGER::DropRenderTargetRequests()
{
    std::vector<RENDER_TARGET_REQUEST> requests;
    requests.swap(RenderTargetRequests);
    for (const RENDER_TARGET_REQUEST& request : requests)
        request.Target->LeftByTop();
}

void SLIDEMANAGER::Render()
{
    // Nothing holds an item for a script call here, between the frame's update and its drawing.
    ReleaseUnreachedItems();
    NODE_STATISTICS::Get().DrawnItems = 0;
    RENDER::RENDER_INTERFACE* render = pApplication->GetRenderInterface();
    if (render == nullptr)
        return;
    if (!RenderTargetRequests.empty())
        ServeRenderTargetRequests();
    if (const REF_PTR<NODE> env = EnvNode) {
        LAYER_MAP& layers = PassLayers();
        layers.Clear();
        env->Render(1.0f, layers);
        for (const int32_t layer : layers)
            env->RenderLayer(layer);
        render->Flush();
    }
    RenderSlides();
    if (StatisticsSlide && bStatisticsShown) {
        NODE_STATISTICS& statistics = NODE_STATISTICS::Get();
        if (StatisticsText)
            StatisticsText->SetText(statistics.GetText());
        LAYER_MAP& layers = PassLayers();
        layers.Clear();
        StatisticsSlide->Render(1.0f, layers);
        statistics.DrawnItems = 0;
    }
    render->Flush();
}

// --- Pick pass ------------------------------------------------------------------------------------

void SLIDEMANAGER::RenderPickPass()
{
    if (Selection.GetTexture() == nullptr || IsVideoMakerMode() || !Selection.IsPickPassNeeded(Input))
        return;
    BeginPickPass();
    DrawPickPass();
    EndPickPass();
    Selection.ClearPickRequests();
}

void SLIDEMANAGER::BeginPickPass()
{
    RENDER::RENDER_INTERFACE* render = pApplication->GetRenderInterface();
    RENDER::RENDER_TARGET_COMMAND command;
    command.pTexture = Selection.GetTexture();
    render->SetRenderTarget(&command);
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
    clear.Color = 0;
    clear.Depth = 1.0f;
    clear.Stencil = 0;
    render->Clear(&clear);
}

// One layer set for the whole pass: each slide's layer loop also walks the layers earlier slides
// met, which draw nothing of it.
void SLIDEMANAGER::DrawPickPass()
{
    if (Selection.GetTexture() == nullptr)
        return;
    RENDER::RENDER_INTERFACE* render = pApplication->GetRenderInterface();
    LAYER_MAP& layers = PassLayers();
    layers.Clear();
    if (const REF_PTR<NODE> env = EnvNode) {
        env->RenderPick(layers);
        for (const int32_t layer : layers)
            env->RenderPickLayer(layer);
        render->Flush();
    }
    for (const auto* list : {&Slides, &CameraLinkedSlides}) {
        for (size_t i = 0; i < list->size(); ++i) {
            const REF_PTR<SLIDE_NODE> slide = (*list)[i];
            slide->RenderPick(layers);
            for (const int32_t layer : layers)
                slide->RenderPickLayer(layer);
        }
    }
    render->Flush();
}

void SLIDEMANAGER::EndPickPass()
{
    if (Selection.GetTexture() == nullptr)
        return;
    pApplication->GetRenderInterface()->SetPrimaryRenderTarget(nullptr);
    Selection.ReadBack();
}

// --- Viewport -------------------------------------------------------------------------------------

// Both sizes must be set: a zero height or window side would divide by zero.
void SLIDEMANAGER::UpdateViewport()
{
    const int tw = pApplication->GetDesignScreenWidth(), th = pApplication->GetDesignScreenHeight();
    const int ww = pApplication->GetWindowWidth(), wh = pApplication->GetWindowHeight();
    if (tw <= 0 || th <= 0 || ww <= 0 || wh <= 0)
        return;
    const float aspect = static_cast<float>(tw) / static_cast<float>(th);
    float w = static_cast<float>(ww);
    if (static_cast<float>(ww) / static_cast<float>(wh) > aspect)
        w = std::trunc(static_cast<float>(wh) * aspect);
    ViewportWidth = std::floor(w + 0.5f);
    ViewportHeight = std::floor(w / aspect + 0.5f);
    ResolutionScaleCoef = ViewportWidth / static_cast<float>(tw);
}

} // namespace GAME
