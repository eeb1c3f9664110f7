// The item base's per-frame update and its colour and pick passes, with the drawing contract
// that every drawing class follows. Nothing here allocates: the passes run for every item of
// every frame.

#include <cmath>

#include "Core/Geometry/Color.h"
#include "Core/Geometry/PIIIAlgebra.h"
#include "Render/RenderInterface.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"

namespace GAME {
namespace {

constexpr float TWO_PI = 6.28318530717958647692f;

bool IsAboutZero(float value)
{
    return std::fabs(value) < NODE::EPSILON;
}

// One wrap at most per frame: an angle far outside a turn comes back over several frames.
void WrapAngle(float& angle)
{
    if (angle > TWO_PI)
        angle -= TWO_PI;
    else if (angle < -TWO_PI)
        angle += TWO_PI;
}

// Scripts may store any cull mode; the item draws a mode other than 1 and 2 with both faces, where
// the renderer would cull the other winding of every non-zero mode.
int32_t DrawnCullMode(int32_t mode)
{
    return mode == 1 || mode == 2 ? mode : 0;
}

} // namespace

void NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    GroupFactor = 1.0f;
    for (const HELD_REF<GROUPNODES_TRANSPARENCY>& group : OpacityGroups)
        GroupFactor *= group->Alpha;
    const float stepF = static_cast<float>(step), timeF = static_cast<float>(time);
    for (const REF_PTR<CORE::ROTATE_CONTROLLER>& loop : RotationLoops)
        if (loop)
            loop->Update(stepF);
    for (size_t i = 0; i < Controllers.size(); ++i)
        Controllers[i]->Update(stepF);
    UpdateTasks(Tasks, stepF, timeF);
    UpdateWorldMatrix(parentWorld);
    ForEachChild([&](NODE& child) { child.Update(WorldMatrix, step, time); });
}

void NODE::UpdateWorldMatrices(const GEOMETRY::MATRIX& parentWorld)
{
    UpdateWorldMatrix(parentWorld);
    ForEachChild([&](NODE& child) { child.UpdateWorldMatrices(WorldMatrix); });
}

// World = S x Rx x Ry x Rz x T x parent for an identity local rotation: the local rotation-scale
// rows are scaled per column, turned about x, y and z in turn, placed at the position and put
// under the parent.
void NODE::UpdateWorldMatrix(const GEOMETRY::MATRIX& parentWorld)
{
    const PIII_ALGEBRA& algebra = *PIII_ALGEBRA::pTable;
    GEOMETRY::MATRIX local = LocalMatrix;
    local.SetRow(3, GEOMETRY::V3(), local.m[3][3]);
    const bool unscaled =
        IsAboutZero(ScaleFactors.x - 1.0f) && IsAboutZero(ScaleFactors.y - 1.0f) && IsAboutZero(ScaleFactors.z - 1.0f);
    if (!unscaled) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                local.m[row][column] *= ScaleFactors[column];
    }
    GEOMETRY::MATRIX rotation;
    algebra.Multiply3x3InPlace(local, rotation.RotationX(Rotation.x));
    WrapAngle(Rotation.x);
    algebra.Multiply3x3InPlace(local, rotation.RotationY(Rotation.y));
    WrapAngle(Rotation.y);
    algebra.Multiply3x3InPlace(local, rotation.RotationZ(Rotation.z));
    WrapAngle(Rotation.z);
    local.SetRow(3, Position, local.m[3][3]);
    algebra.Multiply(local, parentWorld, WorldMatrix);
}

// --- Colour pass ------------------------------------------------------------------------------------

void NODE::Render(float parentAlpha, LAYER_MAP& layers)
{
    if (bFrozen)
        return;
    Alpha = std::fmin(std::fmax(GetTransparency() * parentAlpha * GroupFactor, 0.0f), 1.0f);
    if (!IsAboutZero(Alpha)) {
        if (DrawLayer == 0)
            DrawSelf();
        else
            layers.Insert(DrawLayer);
    }
    // The item's own transparency does not fade its children.
    ForEachChild([&](NODE& child) { child.Render(parentAlpha, layers); });
}

void NODE::RenderLayer(int32_t layer)
{
    if (bFrozen)
        return;
    if (!IsAboutZero(Alpha) && DrawLayer == layer)
        DrawSelf();
    ForEachChild([&](NODE& child) { child.RenderLayer(layer); });
}

void NODE::CollectLayers(float parentAlpha, LAYER_MAP& layers)
{
    if (bFrozen)
        return;
    Alpha = std::fmin(std::fmax(GetTransparency() * parentAlpha * GroupFactor, 0.0f), 1.0f);
    if (!IsAboutZero(Alpha))
        layers.Insert(DrawLayer);
    ForEachChild([&](NODE& child) { child.CollectLayers(parentAlpha, layers); });
}

// --- Pick pass --------------------------------------------------------------------------------------

// Layer-0 items paint their pick colour whatever their alpha, so a fully transparent layer-0
// item can still be clicked.
void NODE::RenderPick(LAYER_MAP& layers)
{
    if (bFrozen)
        return;
    if (DrawLayer == 0)
        DrawPickSelf();
    else
        layers.Insert(DrawLayer);
    ForEachChild([&](NODE& child) { child.RenderPick(layers); });
}

void NODE::RenderPickLayer(int32_t layer)
{
    if (bFrozen)
        return;
    if (!IsAboutZero(Alpha) && DrawLayer == layer)
        DrawPickSelf();
    ForEachChild([&](NODE& child) { child.RenderPickLayer(layer); });
}

// --- The drawing contract ---------------------------------------------------------------------------

void NODE::SetReadyToDraw(bool ready)
{
    bReadyToDraw = ready;
    bReadyToPick = ready && bPolygonSelection && HasMouseInterest() && bActive && !bMouseBlocked;
    if (!bReadyToPick)
        return;
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    if (bDragInterest || bEnterInterest || bLeaveInterest)
        manager.RequestPickOnMove();
    if (bPressInterest || bDragInterest)
        manager.RequestPickOnClick();
}

bool NODE::ShouldDrawSelf() const
{
    return bReadyToDraw && !IsAboutZero(Alpha);
}

bool NODE::DrawHudSelf(RENDER::SHADERDATA_HUD& block, const RENDER::DRAW_ITEM& request)
{
    if (!ShouldDrawSelf())
        return false;
    ++NODE_STATISTICS::Get().DrawnItems;
    block.Color[3] = Alpha;
    pOwner->GetRenderInterface()->Draw(&request);
    return true;
}

bool NODE::DrawHudPickSelf(const RENDER::DRAW_ITEM& request)
{
    if (!bReadyToPick)
        return false;
    pOwner->GetRenderInterface()->Draw(&request);
    return true;
}

void NODE::FillColourShaderData(RENDER::SHADERDATA_HUD& block) const
{
    block.Color[0] = MultColor.x;
    block.Color[1] = MultColor.y;
    block.Color[2] = MultColor.z;
    block.SourceBlend = SourceBlend;
    block.DestinationBlend = DestinationBlend;
    block.CullMode = DrawnCullMode(CullMode);
}

void NODE::FillPickShaderData(RENDER::SHADERDATA_HUD& block) const
{
    const FRGBA pick(PickId);
    block.Color[0] = pick.r;
    block.Color[1] = pick.g;
    block.Color[2] = pick.b;
    block.Color[3] = 1.0f;
    block.SourceBlend = 770;
    block.DestinationBlend = 771;
    block.CullMode = DrawnCullMode(CullMode);
}

} // namespace GAME
