// GAME::QUAD_NODE (type 32, "Quad"): another item's texture on a free quadrilateral. Its four
// corners each carry a position in the item's plane, a vertex colour and texture coordinates for
// the image and the mask; scripts set them at once (SetQuadVertexes) or move a corner's position
// or image coordinates over time. Like the extended image it loads no texture: an image item, a
// video item or a render target pushes its texture in and keeps the quad among its consumers.
//
//   GAME::QUAD_VERTEX c[4] = ...;           // drawn as a strip 0, 1, 2, 3: 0 and 3 are a diagonal
//   quad->SetQuadVertexes(c[0], c[1], c[2], c[3]);
//   quad->MoveQuadVertexPosition(3, {1, 0, -1}, 0.5f, 0.0f, 0, 1.0f);
//   target->SetQuadSourceFromRT(quad.get());
//
// Its hit test without polygon selection covers the screen box spanned by corners 0 and 3, not
// the quadrilateral itself: presentations were laid out against that box.
#pragma once

#include <string>

#include "Core/Geometry/TexCoord.h"
#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"
#include "SlideNodesLIB/Nodes/ImageExSource.h"

namespace GAME {

// Task ids of the corner moves: position of corner k is 22 + k, its image coordinates 26 + k.
enum QUAD_TASK_ID : int {
    TASK_ID_QUAD_POSITION = 22,
    TASK_ID_QUAD_TEXCOORDS = 26,
};

class QUAD_NODE : public IMAGE_BASE_NODE {
public:
    static constexpr int CORNER_COUNT = 4;

    QUAD_NODE(const std::string& name, NODE_OWNER* owner);
    // A blank quad "temp", to be filled by CopyFrom.
    explicit QUAD_NODE(NODE_OWNER* owner);

    void DrawSelf() override;
    void DrawPickSelf() override;
    // Readiness, the image base (which steps the corner tasks), then one rebuild when a corner
    // task wrote a corner.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else the screen box of corners 0 and 3.
    bool HitTest(float x, float y) override;
    void ReleaseResources() override;
    // Shares the texture and source item, copies the corners (not their tasks); the copy is no
    // consumer of the source.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void SetSourceTexture(RENDER::TEXTURE* texture) override;
    void SetSourceNode(NODE_BASE_STATES* source) override;
    void UpdateShaderData() override;
    // Every change of the layers builds the quad again; the crops do not enter the corners.
    void OnMaskChanged() override { RebuildQuad(); }
    void OnCropChanged() override { RebuildQuad(); }
    void RebuildImageGeometry() override { RebuildQuad(); }
    void RebuildMaskGeometry() override { RebuildQuad(); }

    // The four records copied whole, then the quad built.
    void SetQuadVertexes(const QUAD_VERTEX& c0, const QUAD_VERTEX& c1, const QUAD_VERTEX& c2, const QUAD_VERTEX& c3);
    // A move of the corner's position (task 22 + corner) or image coordinates (26 + corner),
    // started at the animation time; it stops the running move of the same corner and kind. A
    // corner outside 0 to 3 is refused with a log line.
    void MoveQuadVertexPosition(int corner, const GEOMETRY::V3& target, float duration, float delay, int easeMode,
                                float easeCoefficient);
    void MoveQuadVertexTexcoords(int corner, const TEXCOORD2D& target, float duration, float delay, int easeMode,
                                 float easeCoefficient);
    void RebuildQuad();

    HUD_QUAD Quad; // vertex buffer, colour and pick blocks
    QUAD_VERTEX Corners[CORNER_COUNT];
    IMAGE_EX_SOURCE Source{*this};
    // Raised by the corner tasks: positions of corners 0 to 3, then their texture coordinates.
    bool CornerChanged[2 * CORNER_COUNT] = {};

private:
    bool IsCorner(int corner, const char* operation) const;
};

} // namespace GAME
