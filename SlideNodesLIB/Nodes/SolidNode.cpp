/*
 * Implements the colour rectangle body and the solid on top of it. The constructor ties the mask
 * layer to the quad's draw and pick blocks, and the solid then builds its quad and fills the
 * blocks. Every change of size, colour, mask or crop goes through RebuildGeometry, which unloads
 * the old buffer and builds a new one from the current size, corner colours and crop. Update marks
 * the item ready to draw only while a buffer exists.
 */
#include "SlideNodesLIB/Nodes/SolidNode.h"

#include <cmath>

#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// Settings written into both shader blocks by UpdateShaderData. The scale turns SetColor's 0-255
// components into the stored 0-1 range.
constexpr int32_t ADDRESS_CLAMP = 3;
constexpr int32_t FILTER_POINT = 0;
constexpr int32_t MODE_COLOUR_LOCAL = 1;
constexpr int32_t MODE_SELECTION_LOCAL = 4;
constexpr float COMPONENT_SCALE = 255.0f;

} // namespace

// Alpha is fixed at 1, so every corner colour packed here is opaque.
uint32_t PackOpaque(const GEOMETRY::V3& color)
{
    return PackColorARGB(FRGBA(color.x, color.y, color.z, 1.0f));
}

// --- The shared body ----------------------------------------------------------------------------

COLOR_RECT_NODE::COLOR_RECT_NODE(int32_t type, const std::string& name, float width, float height, NODE_OWNER* owner)
    : MASK_BASE_NODE(type, name, owner), Quad(&WorldMatrix), Width(width), Height(height)
{
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
}

void COLOR_RECT_NODE::BuildGeometry()
{
    QUAD_COLORS colors;
    GetCornerColors(colors);
    const TEXCOORD_ANIMATION& mask = MaskLayer;
    const QUAD_TEXCOORDS maskCoords{mask.CropLeft, mask.CropTop, mask.CropRight, mask.CropBottom};
    // The first pair is never sampled: no main texture.
    const QUAD_TEXCOORDS none{0.0f, 0.0f, 0.0f, 0.0f};
    // The crop is read only at build time, so a later crop or mask change shows only through
    // OnCropChanged or OnMaskChanged, which rebuild.
    Quad.Build(pOwner, Name, Width, Height, none, bMaskEnabled ? &maskCoords : nullptr, &colors);
}

void COLOR_RECT_NODE::RebuildGeometry()
{
    // The old buffer is unloaded first, so the new build takes its place.
    Quad.Unload(pOwner);
    BuildGeometry();
}

void COLOR_RECT_NODE::ResizeBy(float dw, float dh)
{
    // Each side rebuilds on its own. ResizeBy(1, 1) on a 2 x 2 quad builds a 3 x 2 quad, then a 3
    // x 3 one.
    if (ResizeSide(Width, dw))
        RebuildGeometry();
    if (ResizeSide(Height, dh))
        RebuildGeometry();
}

void COLOR_RECT_NODE::ChangeColor(GEOMETRY::V3& stored, const GEOMETRY::V3& color)
{
    // A change within EPSILON on every component is dropped. Calling SetColor(255, 128, 0) twice
    // rebuilds only the first time.
    if (std::fabs(stored.x - color.x) < EPSILON && std::fabs(stored.y - color.y) < EPSILON &&
        std::fabs(stored.z - color.z) < EPSILON)
        return;
    stored = color;
    RebuildGeometry();
}

void COLOR_RECT_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // Readiness follows the buffer, so an item whose build failed or was never built, such as a
    // blank copy target, is not drawn.
    SetReadyToDraw(Quad.GetBuffer() != nullptr);
    MASK_BASE_NODE::Update(parentWorld, step, time);
}

void COLOR_RECT_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void COLOR_RECT_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void COLOR_RECT_NODE::UpdateShaderData()
{
    RENDER::SHADERDATA_HUD& draw = Quad.DrawBlock();
    RENDER::SHADERDATA_HUD& pick = Quad.PickBlock();
    RENDER::TEXTURE* mask = bMaskEnabled ? pMaskTexture.get() : nullptr;
    for (RENDER::SHADERDATA_HUD* block : {&draw, &pick}) {
        block->MainAddressU = block->MainAddressV = ADDRESS_CLAMP;
        block->MainFilter = FILTER_POINT;
        block->DepthMode = 0;
        block->pMainTexture = nullptr;
        block->bMainMatrix = false;
    }
    FillColourShaderData(draw);
    // The fourth colour component is forced to 1 after the fill, whatever the fill wrote there.
    draw.Color[3] = 1.0f;
    draw.pMaskTexture = mask;
    draw.Mode = MODE_COLOUR_LOCAL;
    FillPickShaderData(pick);
    // The draw block gets the mask whenever the mask is on. The pick block gets it only when the
    // opacity map also serves as selection mask.
    pick.pMaskTexture = bOpacityMapAsSelectionMask ? mask : nullptr;
    pick.Mode = MODE_SELECTION_LOCAL;
    draw.BuildDefines();
    pick.BuildDefines();
}

void COLOR_RECT_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                               const std::string& copySlideName)
{
    SetName(source->GetName());
    MASK_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* rect = dynamic_cast<COLOR_RECT_NODE*>(source);
    // The source must be a colour rectangle; its size is read after the base copy.
    CORE_ASSERT(rect);
    Width = rect->Width;
    Height = rect->Height;
}

void COLOR_RECT_NODE::ReleaseResources()
{
    Quad.Release(pOwner);
    MASK_BASE_NODE::ReleaseResources();
}

// --- The solid ----------------------------------------------------------------------------------

SOLID_NODE::SOLID_NODE(const std::string& name, float width, float height, const GEOMETRY::V3& color, NODE_OWNER* owner)
    : COLOR_RECT_NODE(NODE_TYPE_SOLID, name, width, height, owner), Color(color)
{
    BuildGeometry();
    UpdateShaderData();
}

SOLID_NODE::SOLID_NODE(NODE_OWNER* owner) : COLOR_RECT_NODE(NODE_TYPE_SOLID, "temp", 0.0f, 0.0f, owner)
{
    UpdateShaderData();
}

void SOLID_NODE::GetCornerColors(QUAD_COLORS& colors) const
{
    // One packed colour for all four corners, so the quad is flat.
    const uint32_t packed = PackOpaque(Color);
    for (uint32_t& corner : colors)
        corner = packed;
}

void SOLID_NODE::SetColor(float r, float g, float b)
{
    ChangeColor(Color, GEOMETRY::V3(r / COMPONENT_SCALE, g / COMPONENT_SCALE, b / COMPONENT_SCALE));
}

bool SOLID_NODE::HitTest(float x, float y)
{
    return HitTestProjectedDiagonal(x, y);
}

void SOLID_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    COLOR_RECT_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* solid = dynamic_cast<SOLID_NODE*>(source);
    CORE_ASSERT(solid);
    Color = solid->Color;
    // The quad is rebuilt once both size and colour are copied, and the blocks are refilled from
    // the copied state.
    RebuildGeometry();
    UpdateShaderData();
}

void SOLID_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new SOLID_NODE(pOwner));
}

void SOLID_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitSolid(this);
}

} // namespace GAME
