// GAME::SOLID_NODE (type 20, "Solid"): a w x h rectangle of one colour in the item's x-z plane,
// centred on its origin, which the mask of its mask base may cut out. Scripts use it for
// backgrounds, bars and frames; it takes the pointer like the other visual items (press, enter and
// leave actions through the item-level handlers).
//
// GAME::COLOR_RECT_NODE is the body it shares with the gradient item: the quad with a colour at
// each corner (no texture), its colour and pick blocks, readiness, size and copying. The classes
// say only which colour each corner takes and how they are hit.
//
//   auto solid = app.Make<GAME::SOLID_NODE>("bar", 4.0f, 0.5f, GEOMETRY::V3(1, 0.5f, 0));
//   solid->SetColor(255, 128, 0);          // 0-255, stored divided by 255
//   solid->GetColor();                     // (1, 0.50196, 0)
#pragma once

#include <string>

#include "Core/Geometry/V3.h"
#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

namespace GAME {

class COLOR_RECT_NODE : public MASK_BASE_NODE {
public:
    // The blocks made and the mask layer attached to them; no geometry yet (the classes build it
    // once their colours are stored).
    COLOR_RECT_NODE(int32_t type, const std::string& name, float width, float height, NODE_OWNER* owner);

    void DrawSelf() override;
    // Only while ready to pick and not about transparent.
    void DrawPickSelf() override;
    // Nothing while frozen. Ready to draw with a geometry; picking as the item base works it out.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void ReleaseResources() override;
    // The mask base's copy, then the size; the class copies its colours and builds.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    // No texture, point filters, clamped, colour and selection in local space, the mask while on.
    void UpdateShaderData() override;
    // Width, then height: max(0, side + delta), the geometry rebuilt for each side that changes.
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override { RebuildGeometry(); }
    void OnCropChanged() override { RebuildGeometry(); }

    // The quad with the corner colours; with the mask on, the mask layer's crop in the second
    // pair. A buffer that cannot be written is not kept: the item is not drawn.
    void BuildGeometry();
    void RebuildGeometry();
    RENDER::VERTEXBUFFER* GetGeometry() const { return Quad.GetBuffer(); }

    HUD_QUAD Quad; // vertex buffer, colour and pick blocks
    float Width = 0.0f;
    float Height = 0.0f;

protected:
    // The packed colours of the corners in strip order (top-left, bottom-left, top-right,
    // bottom-right).
    virtual void GetCornerColors(QUAD_COLORS& colors) const = 0;
    // Stores `color` (0-1) in `stored` and rebuilds, unless every component is within 1e-5.
    void ChangeColor(GEOMETRY::V3& stored, const GEOMETRY::V3& color);
};

class SOLID_NODE : public COLOR_RECT_NODE {
public:
    // The colour in 0-1.
    SOLID_NODE(const std::string& name, float width, float height, const GEOMETRY::V3& color, NODE_OWNER* owner);
    // A blank white solid "temp" of size 0 without geometry, to be filled by CopyFrom.
    explicit SOLID_NODE(NODE_OWNER* owner);

    // The screen box of its two corners (also when the item is turned), or the pick colour with
    // polygon selection.
    bool HitTest(float x, float y) override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

    // Components 0-255; nothing when they give the stored colour.
    void SetColor(float r, float g, float b);
    const GEOMETRY::V3& GetColor() const { return Color; }

    GEOMETRY::V3 Color = GEOMETRY::V3(1.0f, 1.0f, 1.0f);

protected:
    void GetCornerColors(QUAD_COLORS& colors) const override;
};

// The packed opaque colour of a 0-1 colour.
uint32_t PackOpaque(const GEOMETRY::V3& color);

} // namespace GAME
