/*
 * Wraps a renderer render target as an off-screen item with its own camera, clear colour and list
 * of consumers. Construction asks the renderer whether the size can be made and creates the target
 * only then, so every later call first checks pRenderTarget and does nothing without one. Drawing
 * into the target is queued as requests on the slide manager, while BeginRender and EndRender
 * bracket the draws themselves. Consumers are the items handed the target's texture by
 * SetQuadSourceFromRT. Release empties the consumer list first and then drops the target,
 * unloading it from the renderer only when this item holds its last reference.
 */
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"

#include <algorithm>

#include "Core/Geometry/FastTrig.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// Both constructors start the camera this way: it belongs to the owner, with scale and aspect 1,
// until a script sets them.
void SetDefaultCamera(PROJECTING_CAMERA& camera, NODE_OWNER* owner)
{
    camera.pApplication = owner;
    camera.Scale = 1.0f;
    camera.Aspect = 1.0f;
}

} // namespace

RENDER_TARGET_NODE::RENDER_TARGET_NODE(const std::string& name, int32_t width, int32_t height, bool alpha,
                                       bool antialiasing, NODE_OWNER* owner)
    : NODE_OFFSCREEN(OFFSCREEN_KIND_RENDER_TARGET, name, owner)
{
    SetDefaultCamera(Camera, owner);
    // The clear colour is taken before the size check, so a refused item still has the back
    // colour.
    ClearColor = owner->GetSlideManager().GetBackColor();
    RENDER::RENDER_INTERFACE* render = owner->GetRenderInterface();
    // A missing renderer also counts as refused; the log then shows 0 as the largest side.
    if (render == nullptr || !RENDER::CanMakeTexture(*render, width, height)) {
        LOG_ERROR("render target [%s]: size %d x %d refused (1 to %d)\n", name.c_str(), width, height,
                  render ? RENDER::LargestTextureSide(*render) : 0);
        return;
    }
    // The int sizes are cast only after CanMakeTexture has accepted them.
    render->CreateRenderTarget(pRenderTarget.Holder(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), alpha,
                               antialiasing);
}

RENDER_TARGET_NODE::RENDER_TARGET_NODE(NODE_OWNER* owner) : NODE_OFFSCREEN(OFFSCREEN_KIND_RENDER_TARGET, "temp", owner)
{
    SetDefaultCamera(Camera, owner);
}

RENDER_TARGET_NODE::~RENDER_TARGET_NODE()
{
    // Consumers are dropped before the target so none is listed against a target that is already
    // gone.
    ReleaseConsumers();
    ReleaseRenderTarget();
}

void RENDER_TARGET_NODE::ReleaseConsumers()
{
    Consumers.clear();
}

void RENDER_TARGET_NODE::ReleaseRenderTarget()
{
    if (pRenderTarget == nullptr)
        return;
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    // Unloaded only when this item holds the sole reference and a renderer exists; otherwise only
    // this item's reference is dropped and other holders keep the target.
    if (pRenderTarget->GetRefs() == 1 && render)
        render->UnloadRenderTarget(pRenderTarget.Holder());
    else
        pRenderTarget.reset();
}

void RENDER_TARGET_NODE::RemoveTextureConsumer(NODE* consumer)
{
    Consumers.erase_first(consumer);
}

void RENDER_TARGET_NODE::CreateInstance(REF_PTR<NODE_OFFSCREEN>& out)
{
    out.reset(new RENDER_TARGET_NODE(pOwner));
}

void RENDER_TARGET_NODE::ReleaseResources()
{
    ReleaseConsumers();
    ReleaseRenderTarget();
}

void RENDER_TARGET_NODE::GetTexture(RENDER::TEXTURE*& texture)
{
    // Cleared first so callers see null when there is no target.
    texture = nullptr;
    if (pRenderTarget == nullptr)
        return;
    RENDER::TEXTURE2D* texture2D = nullptr;
    pRenderTarget->GetTexture(texture2D);
    texture = texture2D;
}

void RENDER_TARGET_NODE::Accept(NODE_OFFSCREEN_VISITOR& visitor)
{
    visitor.VisitRenderTarget(this);
}

void RENDER_TARGET_NODE::SetQuadSourceFromRT(NODE* item)
{
    if (pRenderTarget == nullptr || item == nullptr)
        return;
    RENDER::TEXTURE* texture = nullptr;
    GetTexture(texture);
    item->SetSourceTexture(texture);
    ReleaseRef(texture);
    // Listed after the texture is set; the same item handed in twice appears twice.
    Consumers.push_back(item);
}

void RENDER_TARGET_NODE::BeginRender()
{
    if (pRenderTarget)
        pRenderTarget->Begin(ClearColor);
}

void RENDER_TARGET_NODE::EndRender()
{
    if (pRenderTarget)
        pRenderTarget->End();
}

void RENDER_TARGET_NODE::RenderAllSlidesToRenderTarget()
{
    // Only queued here; the slide manager draws it in a later pass.
    if (pRenderTarget)
        pOwner->GetSlideManager().AddRenderAllSlidesRequest(this);
}

void RENDER_TARGET_NODE::RenderSlideToRenderTarget(const std::string& slide)
{
    if (pRenderTarget)
        pOwner->GetSlideManager().AddRenderSlideRequest(this, slide);
}

void RENDER_TARGET_NODE::CopyMainCameraToRenderTarget()
{
    // Copied only when the owner's camera is a PROJECTING_CAMERA; any other camera leaves this one
    // unchanged.
    if (const auto* main = dynamic_cast<const PROJECTING_CAMERA*>(pOwner->GetCamera()))
        Camera = *main;
}

void RENDER_TARGET_NODE::SetRenderTargetCamera(float fov, float aspect, float nearDistance, float farDistance)
{
    // The rows are set in full each call, but row 3 (the position) is left as
    // SetRenderTargetCameraPosition set it.
    Camera.SetRow(0, GEOMETRY::V3(1.0f, 0.0f, 0.0f), 0.0f);
    Camera.SetRow(1, GEOMETRY::V3(0.0f, 0.0f, 1.0f), 0.0f);
    Camera.SetRow(2, GEOMETRY::V3(0.0f, 1.0f, 0.0f), 0.0f);
    // On failure Camera.Scale keeps its previous value while aspect and distances below are still
    // applied.
    if (!GEOMETRY::FastCotHalfAngle(fov, Camera.Scale)) {
        LOG_ERROR("render target [%s]: field of view %g has no projection scale; the scale stays\n", Name.c_str(),
                  static_cast<double>(fov));
    }
    Camera.Aspect = aspect;
    Camera.NearDistance = nearDistance;
    Camera.FarDistance = farDistance;
}

void RENDER_TARGET_NODE::SetRenderTargetCameraPosition(const GEOMETRY::V3& position)
{
    Camera.SetRow(3, position, 1.0f);
}

void RENDER_TARGET_NODE::SetRenderTargetCameraTarget(const GEOMETRY::V3& point)
{
    AimCamera(Camera, point, GEOMETRY::V3(0.0f, 0.0f, 1.0f));
}

} // namespace GAME
