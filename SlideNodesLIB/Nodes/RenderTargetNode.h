// GAME::RENDER_TARGET_NODE: an off-screen item owning a texture render target and a camera of its
// own. The slide manager draws all slides or one slide into it on request (through its camera),
// and image and quad items show its texture (its consumers).
//
//   REF_PTR<GAME::RENDER_TARGET_NODE> target(new GAME::RENDER_TARGET_NODE("rt", 256, 256, true, false, owner));
//   target->SetRenderTargetCameraPosition({0, -10, 0});
//   target->RenderAllSlidesToRenderTarget();    // drawn by the next render pass
//   target->SetQuadSourceFromRT(quad);          // the quad shows the target's texture
//
// An item without a render target (a blank one from CreateInstance, or one whose size was
// refused) ignores every render-target operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameCamera.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/TextureConsumers.h"

namespace RENDER {
class RENDER_TARGET;
}

namespace GAME {

class RENDER_TARGET_NODE : public NODE_OFFSCREEN {
public:
    // Creates the target through the renderer (alpha: a format with alpha; antialiasing where the
    // device has it). A size the renderer cannot make (RENDER::CanMakeTexture) is refused with an
    // error line: the item then has no target, and the script function registers nothing. The
    // clear colour is the slide manager's back colour.
    RENDER_TARGET_NODE(const std::string& name, int32_t width, int32_t height, bool alpha, bool antialiasing,
                       NODE_OWNER* owner);
    // A blank item "temp" without target and with clear colour 0.
    explicit RENDER_TARGET_NODE(NODE_OWNER* owner);
    // Releases the consumers; the device target is unloaded when this item holds its last
    // reference.
    ~RENDER_TARGET_NODE() override;

    // Forgets the first entry of the item among the consumers.
    void RemoveTextureConsumer(NODE* consumer) override;
    void CreateInstance(REF_PTR<NODE_OFFSCREEN>& out) override;
    void OnResetAnimation() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}
    // Releases the consumers (they keep the texture they were given) and the target, unloading it
    // from the renderer when this item held its last reference.
    void ReleaseResources() override;
    void GetTexture(RENDER::TEXTURE*& texture) override;
    void Accept(NODE_OFFSCREEN_VISITOR& visitor) override;

    bool HasRenderTarget() const { return pRenderTarget != nullptr; }
    // Hands the target's texture to the item and appends it to the consumers (twice is listed
    // twice).
    void SetQuadSourceFromRT(NODE* item);
    // Later draws go into the target, cleared with the clear colour; EndRender returns to the
    // previous target.
    void BeginRender();
    void EndRender();
    // Requests the next render pass to draw every slide, or the slide named, into the target.
    void RenderAllSlidesToRenderTarget();
    void RenderSlideToRenderTarget(const std::string& slide);
    // The camera becomes a whole copy of the slide manager's main camera.
    void CopyMainCameraToRenderTarget();
    // Rows right (1, 0, 0), up (0, 0, 1), forward (0, 1, 0); the position stays; scale =
    // cot(fov / 2) from the tables (a field of view whose table sine is 0 keeps the scale, with a
    // log line).
    void SetRenderTargetCamera(float fov, float aspect, float nearDistance, float farDistance);
    void SetRenderTargetCameraPosition(const GEOMETRY::V3& position);
    // Aims the camera at the point with +z up; aiming at its own position or straight along +z
    // keeps the orientation.
    void SetRenderTargetCameraTarget(const GEOMETRY::V3& point);
    void SetRenderTargetClearColor(uint32_t color) { ClearColor = color; }

    REF_PTR<RENDER::RENDER_TARGET> pRenderTarget;
    PROJECTING_CAMERA Camera;
    TEXTURE_CONSUMERS Consumers;
    uint32_t ClearColor = 0; // 0xAARRGGBB

private:
    void ReleaseConsumers();
    // Drops the target; unloaded from the renderer only when this was its last reference.
    void ReleaseRenderTarget();
};

} // namespace GAME
